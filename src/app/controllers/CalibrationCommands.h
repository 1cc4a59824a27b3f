#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "app/controllers/CalibrationSigning.h"
#include "calibration/CalibrationSave.h"
#include "layouts/ui/DialogRunner.h"
#include "settings/Settings.h"

class QAction;
class QMenu;
class QRadioButton;
class QToolButton;

namespace calvora {

class CalibrationPage;
class CalibrationReadings;
class Clock;
class DataGrid;
class DataModule;
class PageController;
class Prompter;
class StandardsUsedCommands;

namespace layouts {
class BlankMemoDialog;
class MemoDialog;
class PictureViewer;
}

// The Calibration page's commands: loading it for the current gage, Back and Forward
// with the unsaved-input rule, clicks on the history (a new calibration, or a copy of a
// past one), and "Save New Calibration".
class CalibrationCommands : public QObject {
    Q_OBJECT
public:
    struct Lists {
        DataGrid *overdue;
        DataGrid *findGage;
        DataGrid *checkIn;
    };
    CalibrationCommands(DataModule &data, PageController &pages, Prompter &prompter, const Clock &clock,
                        CalibrationPage &page, Lists lists, QObject *parent = nullptr);
    ~CalibrationCommands() override;

    // The script engine runs the calibration scripts; the default script is the text of
    // the settings page's box.
    void setScriptRunner(CalibrationScriptRunner *runner) { scripts_ = runner; }
    void setDefaultScript(std::function<QString()> text) { defaultScriptText_ = std::move(text); }
    void setAutoSave(bool on) { autoSave_ = on; }
    // Path substitution for pictures opened from the history.
    void setPathSubstitution(const PathSubstitution &substitution) { substitution_ = substitution; }
    // The summary's serial-number text (ShowSerialNumber); gagesn when not set.
    void setSerialNumberText(std::function<QString()> text) { serialNumberText_ = std::move(text); }
    // Runs after the gage summary is shown (the yearly colour label follows it).
    void setAfterSummary(std::function<void()> hook) { afterSummary_ = std::move(hook); }
    void connectButtons(QToolButton *save, QToolButton *back, QToolButton *forward);
    // Asked before a saved calibration is changed (a signed one needs a reason).
    void setChangeGuard(std::function<ChangeDecision(const QVariant &calibrationId)> guard)
    {
        changeGuard_ = std::move(guard);
    }
    // Who closes an out-of-tolerance event (the user logged in).
    void setUserName(std::function<QString()> name) { userName_ = std::move(name); }
    // Whether the user may go on with a refused reference standard, giving a reason.
    void setMayOverrideStandards(bool may) { mayOverrideStandards_ = may; }
    // The out-of-tolerance register, a modal dialog over `parent`.
    void showOutOfToleranceRegister(QWidget *parent);

    // The history grid's pop-up: "Delete Row", "Edit Grid", "Run Hyperlink", "Get Filename".
    QMenu *historyPopup() const { return historyPopup_; }
    QAction *historyDeleteRow() const { return historyDeleteRow_; }
    QAction *historyEditGrid() const { return historyEditGrid_; }
    // "Print" and "Preview" of the page's Report group check the Single/History choice.
    // `run` prints (preview false) or previews the Single or History report.
    void connectReportButtons(QToolButton *print, QToolButton *preview, QRadioButton *single, QRadioButton *history,
                              std::function<void(bool history, bool preview)> run);
    // Single and History printouts: false (after its message) when Single has no history
    // row to print.
    bool checkPrintSelection(bool history);

    // The page's "Memo" button: the memo dialog on the current gage's gagememo, captioned
    // "Memo " + its serial number; editable for users who may edit gages.
    bool showGageMemo(const layouts::DialogRunner &runner = {});
    void setGageMemoEditable(bool editable) { gageMemoEditable_ = editable; }
    layouts::MemoDialog *memoDialog() const { return memoDialog_.get(); }

    void loadPage();
    bool saveNewCalibration();
    CalibrationReadings &readings() const { return *readings_; }
    void step(int delta);
    void historyClicked(bool withCtrl);
    bool calibrationEdited() const { return edited_; }
    // Another script (a scan script) was compiled into the engine: the next save
    // compiles the default calibration script again before running it.
    void markDefaultScriptDisplaced() { defaultScript_.displaced = true; }
    bool defaultScriptDisplaced() const { return defaultScript_.displaced; }

private:
    void fillTestPointGrid();
    void prepareHistory();
    void showSummary();
    void clearEditor();
    void showCalibrationValues();
    std::vector<CalibrationItem> editorItems() const;
    void buildHistoryPopup();
    void deleteHistoryRow();
    void toggleHistoryEditing();
    void openHistoryCell(const QString &field);
    // After a save: the lists, the history and the counter as the database now has them.
    void showSavedCalibration(const QVariant &calibrationId);

    DataModule &data_;
    PageController &pages_;
    Prompter &prompter_;
    const Clock &clock_;
    CalibrationPage &page_;
    Lists lists_;
    CalibrationScriptRunner *scripts_ = nullptr;
    std::function<QString()> defaultScriptText_;
    std::function<QString()> serialNumberText_;
    std::function<void()> afterSummary_;
    std::function<QString()> userName_;
    std::function<ChangeDecision(const QVariant &)> changeGuard_;
    DefaultCalibrationScript defaultScript_;
    bool autoSave_ = false;
    bool edited_ = false;
    QMenu *historyPopup_ = nullptr;
    QAction *historyDeleteRow_ = nullptr;
    QAction *historyEditGrid_ = nullptr;
    QString currentField_;
    std::unique_ptr<layouts::MemoDialog> memoDialog_;
    std::unique_ptr<layouts::BlankMemoDialog> freeMemo_;
    std::unique_ptr<layouts::PictureViewer> pictureViewer_;
    CalibrationReadings *readings_ = nullptr;
    PathSubstitution substitution_;
    bool gageMemoEditable_ = true;
    std::unique_ptr<StandardsUsedCommands> standards_;
    bool mayOverrideStandards_ = false;
};

}  // namespace calvora
