/*
 * Maps what the window shows to a section id of the manual, finds the manual's index page next to
 * the program, and builds the URL that opens it at a section. The three mapping functions return
 * an empty string for anything they do not know. ManualUrl then adds no fragment, so an unknown
 * page, menu item or window opens the manual at its top.
 */
#include "HelpTopics.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "PageDatasets.h"
#include "settings/ui/FileMenuView.h"

namespace calvora {

QString HelpSectionOfPage(int page)
{
    switch (page) {
    case PageOverdue: return QStringLiteral("overdue");
    case PageFindGage: return QStringLiteral("find-gage");
    case PageEditGage: return QStringLiteral("edit-gage");
    case PageCalibration: return QStringLiteral("calibration");
    case PageCheckIn: return QStringLiteral("check-in");
    default: return {};
    }
}

QString HelpSectionOfFileMenuItem(int item)
{
    switch (item) {
    case FileMenuView::SettingsDatabase: return QStringLiteral("settings-database");
    case FileMenuView::SettingsCalibration: return QStringLiteral("settings-calibration");
    case FileMenuView::SettingsReports: return QStringLiteral("settings-reports");
    case FileMenuView::SettingsTables: return QStringLiteral("settings-tables");
    case FileMenuView::SettingsStatus: return QStringLiteral("settings-status");
    case FileMenuView::SettingsLabels: return QStringLiteral("settings-labels");
    case FileMenuView::SettingsOther: return QStringLiteral("settings-other");
    case FileMenuView::Security: return QStringLiteral("security");
    case FileMenuView::ReportHelp: return QStringLiteral("report-designer");
    case FileMenuView::Scripts: return QStringLiteral("script-workbench");
    case FileMenuView::OutOfTolerance: return QStringLiteral("out-of-tolerance");
    case FileMenuView::AuditTrail: return QStringLiteral("audit-trail");
    default: return {};
    }
}

QString HelpSectionOfWindow(const QString &className)
{
    // Looked up by a linear search on exact class names, namespace included. Several dialogs can
    // share one section, and a name not listed gives an empty string.
    static const std::pair<const char *, const char *> sections[] = {
        {"calvora::ScanDialog", "scan"},
        {"calvora::AuditTrailDialog", "audit-trail"},
        {"calvora::ScriptWorkbench", "script-workbench"},
        {"calvora::OutOfToleranceDialog", "out-of-tolerance"},
        {"calvora::LoginDialog", "first-administrator"},
        {"calvora::UserPasswordDialog", "security"},
        {"calvora::ChangePasswordDialog", "security"},
        {"calvora::SecurityAdminDialog", "security"},
        {"calvora::IconChooserDialog", "settings-status"},
        {"calvora::reports::ReportPreview", "reports"},
        {"calvora::reports::designer::ReportDesigner", "report-designer"},
        {"calvora::reports::designer::PageSetupDialog", "report-designer"},
    };
    for (const auto &[name, section] : sections)
        if (className == QLatin1String(name))
            return QLatin1String(section);
    return {};
}

QString FindManual(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return {};
    const QDir program(programFolder);
    // The candidates are tried in order and the first existing regular file wins. The paths are
    // relative to the program folder, so for /opt/x/bin the second candidate is
    // /opt/x/manual/index.html.
    for (const char *candidate : {"../share/doc/calvora/manual/index.html", "../manual/index.html"}) {
        const QFileInfo file(program.filePath(QLatin1String(candidate)));
        if (file.isFile())
            return file.canonicalFilePath();
    }
    return {};
}

QUrl ManualUrl(const QString &manualIndex, const QString &section)
{
    QUrl url = QUrl::fromLocalFile(manualIndex);
    if (!section.isEmpty())
        url.setFragment(section);
    return url;
}

}  // namespace calvora
