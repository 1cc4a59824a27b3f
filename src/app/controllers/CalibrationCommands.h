#pragma once

#include <QObject>
#include <functional>

#include "calibration/CalibrationSave.h"

class QToolButton;

namespace calvora {

class CalibrationPage;
class Clock;
class DataGrid;
class DataModule;
class PageController;
class Prompter;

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

    // The script engine runs the calibration scripts; the default script is the text of
    // the settings page's box.
    void setScriptRunner(CalibrationScriptRunner *runner) { scripts_ = runner; }
    void setDefaultScript(std::function<QString()> text) { defaultScriptText_ = std::move(text); }
    void setAutoSave(bool on) { autoSave_ = on; }
    void connectButtons(QToolButton *save, QToolButton *back, QToolButton *forward);

    void loadPage();
    bool saveNewCalibration();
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

    DataModule &data_;
    PageController &pages_;
    Prompter &prompter_;
    const Clock &clock_;
    CalibrationPage &page_;
    Lists lists_;
    CalibrationScriptRunner *scripts_ = nullptr;
    std::function<QString()> defaultScriptText_;
    DefaultCalibrationScript defaultScript_;
    bool autoSave_ = false;
    bool edited_ = false;
};

}  // namespace calvora
