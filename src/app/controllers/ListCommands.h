#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "gages/GageStatus.h"

class QAction;
class QMenu;
class QToolButton;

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
    QString currentField() const { return currentField_; }

    // The Check Out drop-down follows the status list.
    void fillCheckOutMenu(QMenu *menu, const StatusIconList &statusIcons);
    // Pop-up menu items of the Find Gage and Overdue grids.
    struct FindGagePopupItems {
        QAction *deleteRow = nullptr;
        QAction *checkOut = nullptr;
        QAction *outForCalibration = nullptr;
        QAction *permanentMachine = nullptr;
        QAction *showPicture = nullptr;
        QAction *checkIn = nullptr;
        QAction *runHyperlink = nullptr;
    };
    FindGagePopupItems addFindGagePopupItems(QMenu *popup);
    void addOverduePopupItems(QMenu *popup);
    // Ribbon buttons.
    void connectCheckOutButton(QToolButton *button);
    void connectCheckInButton(QToolButton *button);
    void connectDeleteRowButton(QToolButton *button);
    void connectShowPictureButton(QToolButton *button);

    // Commands, as the buttons run them.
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
    void openCell(DataGrid *grid, const QString &field);
    void afterGagesDeleted(const QVariant &neighbour);
    void popupOn(DataGrid *grid, QMenu *menu);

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
};

}  // namespace calvora
