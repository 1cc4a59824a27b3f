#pragma once

#include <QObject>
#include <memory>

#include "app/ScanWorkflow.h"

class QToolButton;
class QWidget;

namespace calvora {

class CalibrationCommands;
class CalibrationScriptRunner;
class DataGrid;
class DataModule;
class ListCommands;
class PageController;
class ScanDialog;

// The scan dialog in the main window: created once with the window, opened without
// blocking it from Ctrl+F, the quick-access button and the Check-In page's "Scan"
// button; each Enter runs the scan workflow on the window's pages and data sets.
class ScanCommands : public QObject, public ScanHost {
    Q_OBJECT
public:
    ScanCommands(DataModule &data, PageController &pages, ListCommands &lists, CalibrationCommands &calibration,
                 DataGrid &checkInGrid, QWidget *window);
    ~ScanCommands() override;

    // The engine that compiles and runs the scan scripts, and the folder they are in;
    // known once the user has logged in. Until then a scan does nothing.
    void setScripts(CalibrationScriptRunner *runner, const QString &userDataFolder);
    void connectButton(QToolButton *button);

    void open();
    ScanDialog *dialog() const { return dialog_.get(); }
    // The barcode box's text while the dialog is open, else empty.
    QString scanText() const;

    // ScanHost
    int currentPage() const override;
    void showPage(int page) override;
    void loadCalibrationPage() override;
    void selectCheckInRow() override;
    void refreshCheckInGrid() override;
    void showResult(const QString &text) override;
    void showScriptText(const QString &text) override;
    void markDefaultScriptDisplaced() override;
    void beep() override;
    std::optional<QString> movementNote() override;

private:
    int scan(ScanAction action, const QString &barcode);

    DataModule &data_;
    PageController &pages_;
    ListCommands &lists_;
    CalibrationCommands &calibration_;
    DataGrid &checkInGrid_;
    QWidget *window_;
    std::unique_ptr<ScanDialog> dialog_;
    std::unique_ptr<ScanWorkflow> workflow_;
};

}  // namespace calvora
