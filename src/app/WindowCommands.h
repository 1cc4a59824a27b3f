#pragma once

#include <QString>
#include <memory>

#include "controllers/ListCommands.h"
#include "controllers/SchemaCommands.h"

class QToolButton;
class QWidget;

namespace calvora {

class AccessImportCommands;
class CalibrationCommands;
class Clock;
class DataModule;
class EditGageCommands;
class ExportCommands;
class ImportCommands;
class LabelCommands;
class PageController;
class PageHost;
class Prompter;
class ReportCommands;
class ScanCommands;
class SettingsPages;
struct ContentPages;
struct RibbonButtons;
struct Settings;

namespace reports {
class ReportPresenter;
}

// The commands of the pages, built over the window's parts and connected to the
// ribbon buttons, pop-up items and settings pages that run them.
class WindowCommands {
public:
    struct Parts {
        DataModule &data;
        PageController &pages;
        PageHost &host;
        Prompter &prompter;
        const Clock &clock;
        Settings &settings;
        QString userDataFolder;
        // Lays out, previews and prints reports; without one the window's own (the
        // screen and the system's default printer).
        reports::ReportPresenter *reportPresenter;
        const ContentPages &content;
        const RibbonButtons &buttons;
        QToolButton *quickScan;  // the ribbon's quick-access button
        SettingsPages &settingsPages;
        QWidget *window;  // parent of the commands' dialogs
    };

    WindowCommands(const Parts &parts, SchemaCommands::Hooks schemaHooks);
    ~WindowCommands();

    std::unique_ptr<ListCommands> list;
    std::unique_ptr<EditGageCommands> editGage;
    std::unique_ptr<CalibrationCommands> calibration;
    std::unique_ptr<reports::ReportPresenter> ownReportPresenter;
    std::unique_ptr<ReportCommands> reports;
    std::unique_ptr<LabelCommands> labels;
    std::unique_ptr<SchemaCommands> schema;
    std::unique_ptr<ScanCommands> scan;
    std::unique_ptr<ExportCommands> exports;
    std::unique_ptr<ImportCommands> imports;
    std::unique_ptr<AccessImportCommands> accessImport;
};

}  // namespace calvora
