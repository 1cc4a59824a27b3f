#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "gages/GageStatus.h"

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace calvora {

class DataGrid;
class DataModule;
class PageController;
class PageHost;
class Prompter;
class StatusIconList;
struct Settings;

namespace layouts {
class FileOpener;
class MemoDialog;
class PictureViewer;
}  // namespace layouts

// The commands of the three gage lists (Overdue, Find Gage, Check-In): whereabouts
// (check out, out for calibration, permanent machine, check in), deleting gages, the
// grids' pop-up menus and double clicks on memo and picture cells.
class ListCommands : public QObject, public GageStatusHost {
    Q_OBJECT
public:
    struct Grids {
        DataGrid *overdue;
        DataGrid *findGage;
        DataGrid *checkIn;
    };
    ListCommands(DataModule &data, PageController &pages, PageHost &host, Prompter &prompter, Grids grids,
                 const Settings &settings, QObject *parent = nullptr);
    ~ListCommands() override;

    GageStatusService &status() { return *status_; }
    // The note a check-out's movement carries (job, location, person): asked for when the
    // settings say so, else empty; no value when the user cancels.
    std::optional<QString> askMovementNote();
    QString currentField() const { return currentField_; }

    // The Check Out drop-down follows the status list.
    void fillCheckOutMenu(QMenu *menu, const StatusIconList &statusIcons);
    // The pop-up menus of the Find Gage and Overdue grids and their items.
    struct FindGagePopupItems {
        QAction *deleteRow = nullptr;
        QAction *editGage = nullptr;
        QAction *editGrid = nullptr;  // checkable: in-place editing of the grid
        QAction *refreshGrid = nullptr;
        QAction *checkOut = nullptr;
        QAction *outForCalibration = nullptr;
        QAction *permanentMachine = nullptr;
        QAction *showPicture = nullptr;
        QAction *checkIn = nullptr;
        QAction *runHyperlink = nullptr;
    };
    struct OverduePopupItems {
        QAction *editGage = nullptr;
        QAction *refreshGrid = nullptr;
        QAction *calibration = nullptr;
        QAction *picture = nullptr;
        QAction *runHyperlink = nullptr;
        QAction *checkOut = nullptr;
        QAction *outForCalibration = nullptr;
    };
    // Builds both pop-ups, owned by `menuParent` (the window).
    void buildPopups(QWidget *menuParent);
    QMenu *findGagePopup() const { return findGagePopup_; }
    QMenu *overduePopup() const { return overduePopup_; }
    const FindGagePopupItems &findGageItems() const { return findGageItems_; }
    const OverduePopupItems &overdueItems() const { return overdueItems_; }

    // Ribbon buttons.
    void connectEditGageButton(QToolButton *button);
    void connectEditGridButton(QToolButton *button);
    void connectRecalibrateButton(QToolButton *button);
    void connectCheckOutButton(QToolButton *button);
    void connectCheckInButton(QToolButton *button);
    void connectDeleteRowButton(QToolButton *button);
    void connectShowPictureButton(QToolButton *button);

    // Commands, as the buttons run them.
    // In-place editing of the Find Gage grid on or off; switching it off commits what
    // was typed.
    void toggleEditGrid();
    // The Overdue and Find Gage "Edit Gage": the highlighted gage on the Edit Gage page.
    void editHighlightedGage();
    void deleteSelectedGages();
    void deleteCurrentGageRow();
    void showFirstPicture(DataGrid *grid);
    void runHyperlink(DataGrid *grid);

    // GageStatusHost
    void setWaitCursor(bool on) override;
    void refreshCheckInGrid() override;
    void setCounter(const QString &text) override;
    void showCalibrationPage() override;
    void showEditGagePage() override;

private:
    // The Check Out button and drop-down: the status of the selected gages, with the note
    // the movements carry when the settings ask for one (Cancel changes nothing).
    void setSelectedStatus(int status);
    void openCell(DataGrid *grid, const QString &field);
    void afterGagesDeleted(const QVariant &neighbour);
    void popupOn(DataGrid *grid, QMenu *menu);
    void addFindGagePopupItems();
    void addOverduePopupItems();

    DataModule &data_;
    PageController &pages_;
    PageHost &host_;
    Prompter &prompter_;
    Grids grids_;
    const Settings &settings_;
    std::unique_ptr<GageStatusService> status_;
    std::unique_ptr<layouts::MemoDialog> memoDialog_;
    std::unique_ptr<layouts::PictureViewer> pictureViewer_;
    std::unique_ptr<layouts::FileOpener> opener_;
    QString currentField_;
    QMenu *findGagePopup_ = nullptr;
    QMenu *overduePopup_ = nullptr;
    FindGagePopupItems findGageItems_;
    OverduePopupItems overdueItems_;
    QToolButton *editGridButton_ = nullptr;
};

}  // namespace calvora
