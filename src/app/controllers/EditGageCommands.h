#pragma once

#include <QObject>
#include <memory>

#include "gages/GageEditing.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace calvora {

namespace layouts {
class PictureViewer;
}

class DataGrid;
class DataModule;
class GageTraceCommands;
class EditGagePage;
class DatabaseSettingsPage;
class PageController;
class Prompter;
struct Settings;

// The Edit Gage page's commands: saving, cancelling, the question when leaving a changed
// gage, a new gage, Back and Forward, serial numbers, copies, the test point pop-up and
// the picture.
class EditGageCommands : public QObject, public GageEditHost {
    Q_OBJECT
public:
    struct Buttons {
        QToolButton *generateSerialNumber;
        QToolButton *copyToNewGage;
        QToolButton *addNewGage;
        QToolButton *cancelChanges;
        QToolButton *saveChanges;
        QToolButton *back;
        QToolButton *forward;
        QLabel *navigationLabel;
    };
    EditGageCommands(DataModule &data, PageController &pages, Prompter &prompter, EditGagePage &page,
                     DataGrid &findGageGrid, DataGrid &overdueGrid, DataGrid &checkInGrid, const Settings &settings,
                     const DatabaseSettingsPage &serialNumberRules, Buttons buttons, QObject *parent = nullptr);
    ~EditGageCommands() override;

    GageEditing &editing() { return *editing_; }
    GageTraceCommands &trace() { return *trace_; }
    QMenu *testPointPopup() const { return testPointPopup_; }
    QAction *testPointAddRow() const { return testPointAddRow_; }
    QAction *testPointDeleteRow() const { return testPointDeleteRow_; }
    // The gage editor's pop-up on picture and hyperlink rows.
    QMenu *editorPopup() const { return editorPopup_; }

    // Showing the page: the navigation label by the page in front before, the picture.
    void showPage();
    void generateSerialNumber();
    void copyToNewGage();
    void addTestPoint();
    void deleteTestPoint();
    void showPicture();

    // GageEditHost
    void commitEditorInput() override;
    void cancelEditorInput() override;
    void reloadFindGageRows() override;
    void refreshGrid(int page) override;
    void refreshGageInList(int page, const QVariant &gageId) override;
    void clearFreeMemo() override;
    bool stepGrid(int page, int delta) override;
    void locateInGageTable(int page) override;
    void insertGageRow() override;
    void showEditGagePicture() override;

private:
    DataGrid *gridOf(int page) const;
    // True when there is a gage on the page (stored or new); otherwise says why the
    // command cannot run.
    bool hasGage(const QString &instruction);
    // The test point list after the test point data set was read again: the gage's
    // stored points, unless the user's names for this gage are not saved yet.
    void followStoredTestPoints();
    // The gage's decision rule in the page's choice, and stored when the user changes it.
    void showDecisionRule(const QVariant &gage);
    void storeDecisionRule();
    // The gage's audit trail in the Changes tab, read while the tab is shown.
    void showChanges();
    void buildEditorPopup();

    DataModule &data_;
    PageController &pages_;
    Prompter &prompter_;
    EditGagePage &page_;
    DataGrid &findGageGrid_;
    DataGrid &overdueGrid_;
    DataGrid &checkInGrid_;
    const Settings &settings_;
    const DatabaseSettingsPage &serialNumberRules_;
    Buttons buttons_;
    std::unique_ptr<GageEditing> editing_;
    std::unique_ptr<GageTraceCommands> trace_;
    QMenu *testPointPopup_;
    QAction *testPointAddRow_ = nullptr;
    QAction *testPointDeleteRow_ = nullptr;
    QMenu *editorPopup_ = nullptr;
    QString editorField_;
    std::unique_ptr<layouts::PictureViewer> pictureViewer_;
};

}  // namespace calvora
