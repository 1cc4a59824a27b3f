// Renders the File menu's pages in each theme to PNG files, to look at them:
//   settings_ui_screenshots <folder>
#include "settings/ui/FileMenuView.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/FieldListEditor.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/OtherSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "settings/Settings.h"
#include "settings/ui/Theme.h"
#include "presentation/StatusIcons.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"

#include <QApplication>
#include <QPainter>
#include <QDir>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

int main(int argc, char **argv)
{
    // Without a display this falls back to the offscreen platform, unless the caller has already
    // chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Images go to the first argument's folder, or to the system temp folder when none is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();

    // Sample settings so the pages show filled fields in the images.
    calvora::Settings s;
    s.dataBase = "/home/user/.local/share/Norvane/Calvora/Gages.mdb";
    s.prefixString = "GA-";
    s.printerEntries = {"Default Windows Printer", "Brother QL-700"};
    s.labelText = {"S/N ", "Due ", "", "", "", " by ", "", ""};
    s.yearColor = {0x0000FF, 0x00CC99, 0xFF6633, 0x808000, 0xC0C0C0};

    QMainWindow window;
    auto *ribbon = new QToolBar(&window);
    for (const char *t : {"File", "Overdue", "Find Gage", "Edit Gage", "Calibration", "Check-In"})
        ribbon->addAction(QString::fromUtf8(t));
    window.addToolBar(ribbon);
    auto *view = new calvora::FileMenuView(&window);
    calvora::SettingsPages pages(*view, nullptr);
    window.setCentralWidget(view);
    window.statusBar()->showMessage("12 Overdue Gages");
    // Pages are filled from the sample settings before the field choices below are set.
    pages.load(s, "/home/user/.local/share/Norvane/Calvora/");
    pages.calibration().setSerialNumberFieldChoices({"", "gagesn", "owner"});
    pages.labels().setLabelFieldChoices({"", "g_gagesn", "g_duedate", "c_calibrationdate"});
    pages.other().setLanguageEntries({"Default - English", "deutsch.lang"});
    QTemporaryDir dir;
    calvora::GageConnection connection;
    // The embedded database lives in the temporary folder, which is removed when main returns.
    connection.openEmbedded(dir.filePath("gages.db"));
    calvora::Dataset gageColumns(&connection), calibrationColumns(&connection);
    // Both datasets are ordered by the "Order" column and back the field list editors of the
    // database and calibration pages.
    gageColumns.setTable("gagecolumns");
    gageColumns.setOrder("Order");
    gageColumns.open();
    calibrationColumns.setTable("calibrationcolumns");
    calibrationColumns.setOrder("Order");
    calibrationColumns.open();
    pages.database().fieldList().setDataset(&gageColumns);
    pages.calibration().fieldList().setDataset(&calibrationColumns);
    // The status list with the defaults and one icon of the icons folder.
    const QString icons = dir.filePath("icons/");
    QDir().mkpath(icons);
    QImage lost(32, 32, QImage::Format_ARGB32);
    lost.fill(Qt::transparent);
    {
        QPainter p(&lost);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xc0, 0x39, 0x2b));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(2, 2, 28, 28, 6, 6);
    }
    lost.save(icons + "lost.png");
    std::array<calvora::StatusIconKey, calvora::kIconCount> keys;
    // As in the status page test, only entry 5 gets a key naming the drawn icon.
    keys[5] = calvora::ParseStatusIconKey("5, Lost, lost.png");
    calvora::StatusIconList statusList;
    calvora::LoadStatusIcons(statusList, keys, icons);
    // No chooser is passed; the images need no icon changes.
    pages.status().setStatusList(&statusList, nullptr);
    pages.database().setDriverLine("SQLite 3.40.1");
    pages.other().setDefaultScriptText("' default calibration script\nif getfield$(\"owner\") = \"\" then\n  setfield(\"owner\", \"QA\")\nendif\n");
    window.resize(1100, 700);
    window.show();

    const QStringList names = calvora::ThemeNames();
    // Indices 0 to 2 are the three themes; names[theme] gives each file its theme name.
    for (int theme = 0; theme < 3; ++theme) {
        calvora::ApplyTheme(&window, theme);
        // Seven file menu items are shown in turn for every theme.
        for (int item : {int(calvora::FileMenuView::SettingsDatabase), int(calvora::FileMenuView::SettingsCalibration),
                         int(calvora::FileMenuView::SettingsReports), int(calvora::FileMenuView::SettingsTables),
                         int(calvora::FileMenuView::SettingsStatus), int(calvora::FileMenuView::SettingsLabels),
                         int(calvora::FileMenuView::SettingsOther)}) {
            view->showItem(item);
            // Processing events lets the new item and the theme's style sheet be laid out and
            // polished before the grab.
            QApplication::processEvents();
            // Files are named filemenu-<theme>-<item>.png, where item is the enum's integer value.
            window.grab().save(QStringLiteral("%1/filemenu-%2-%3.png").arg(folder, names[theme]).arg(item));
        }
    }
    // main returns without entering the event loop, since only the saved images are wanted.
    return 0;
}
