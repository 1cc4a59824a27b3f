// The manual's sections for what the window shows, where the manual is found, and that
// every section the window asks for exists in the manual's text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "app/GageScriptFunctions.h"
#include "app/HelpTopics.h"
#include "app/PageDatasets.h"
#include "script/Builtins.h"
#include "settings/ui/FileMenuView.h"

using namespace calvora;

namespace {

// Every `{#id}` of the manual's Markdown files.
std::set<QString> manualSectionIds()
{
    std::set<QString> ids;
    // CALVORA_MANUAL_SOURCE is a compiled-in path; only Markdown files directly in that folder are
    // read, and a file that cannot be opened is skipped.
    const QDir folder(QStringLiteral(CALVORA_MANUAL_SOURCE));
    // Only ids made of lowercase letters, digits and hyphens are collected, so an anchor spelled
    // any other way counts as missing.
    static const QRegularExpression anchor(QStringLiteral("\\{#([a-z0-9-]+)\\}"));
    for (const QString &name : folder.entryList({QStringLiteral("*.md")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = anchor.globalMatch(text); m.hasNext();)
            ids.insert(m.next().captured(1));
    }
    return ids;
}

QString manualText(const char *file)
{
    QFile f(QStringLiteral(CALVORA_MANUAL_SOURCE "/") + QLatin1String(file));
    // Gives an empty string when the file can't be opened; the caller asserts that the text is not
    // empty.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // True only when the file opened and at least one byte was written; the parent folders are
    // made first so deep paths work.
    return f.open(QIODevice::WriteOnly) && f.write("<html></html>") > 0;
}

}  // namespace

TEST(HelpTopics, EveryPageAndSettingsItemHasItsSectionInTheManual)
{
    // Each case names either a ribbon page or a File menu item, with -1 in the other field.
    struct Case {
        int page;      // a ribbon page, or -1
        int menuItem;  // a File menu item, or -1
        const char *section;
    };
    const Case cases[] = {
        {PageOverdue, -1, "overdue"},
        {PageFindGage, -1, "find-gage"},
        {PageEditGage, -1, "edit-gage"},
        {PageCalibration, -1, "calibration"},
        {PageCheckIn, -1, "check-in"},
        {-1, FileMenuView::SettingsDatabase, "settings-database"},
        {-1, FileMenuView::SettingsCalibration, "settings-calibration"},
        {-1, FileMenuView::SettingsReports, "settings-reports"},
        {-1, FileMenuView::SettingsTables, "settings-tables"},
        {-1, FileMenuView::SettingsStatus, "settings-status"},
        {-1, FileMenuView::SettingsLabels, "settings-labels"},
        {-1, FileMenuView::SettingsOther, "settings-other"},
        {-1, FileMenuView::Security, "security"},
        {-1, FileMenuView::ReportHelp, "report-designer"},
        {-1, FileMenuView::Scripts, "script-workbench"},
        {-1, FileMenuView::OutOfTolerance, "out-of-tolerance"},
        {-1, FileMenuView::AuditTrail, "audit-trail"},
    };
    const std::set<QString> inManual = manualSectionIds();
    for (const Case &c : cases) {
        // A page of 0 or more selects the page lookup; otherwise the menu item lookup is used.
        const QString section = c.page >= 0 ? HelpSectionOfPage(c.page) : HelpSectionOfFileMenuItem(c.menuItem);
        EXPECT_EQ(section, QLatin1String(c.section)) << c.page << " " << c.menuItem;
        // The section must also exist as a {#id} anchor in some Markdown file, so renaming it on
        // only one side fails here.
        EXPECT_TRUE(inManual.count(section)) << "no {#" << c.section << "} in docs/manual";
    }
    // What has no section of its own opens the manual at its top.
    for (int item : {int(FileMenuView::About), int(FileMenuView::Blank), int(FileMenuView::ExitCalvora), 99})
        EXPECT_TRUE(HelpSectionOfFileMenuItem(item).isEmpty()) << item;
    EXPECT_TRUE(HelpSectionOfPage(5).isEmpty());
    EXPECT_TRUE(HelpSectionOfPage(-1).isEmpty());
}

TEST(HelpTopics, DialogsHaveTheSectionOfWhatTheyServe)
{
    // Keys are full class names with their namespace; the unqualified ScanDialog below gets
    // nothing, so the lookup matches on the whole name.
    const std::pair<const char *, const char *> cases[] = {
        {"calvora::ScanDialog", "scan"},
        {"calvora::ScriptWorkbench", "script-workbench"},
        {"calvora::OutOfToleranceDialog", "out-of-tolerance"},
        {"calvora::AuditTrailDialog", "audit-trail"},
        {"calvora::LoginDialog", "first-administrator"},
        {"calvora::SecurityAdminDialog", "security"},
        {"calvora::ChangePasswordDialog", "security"},
        {"calvora::IconChooserDialog", "settings-status"},
        {"calvora::reports::ReportPreview", "reports"},
        {"calvora::reports::designer::ReportDesigner", "report-designer"},
        // Without a section of their own: the help of what they were opened from.
        {"calvora::MemoDialog", ""},
        {"ScanDialog", ""},
        {"QMessageBox", ""},
    };
    const std::set<QString> inManual = manualSectionIds();
    for (const auto &[className, section] : cases) {
        EXPECT_EQ(HelpSectionOfWindow(QLatin1String(className)), QLatin1String(section)) << className;
        // Expected sections that are empty are not looked up in the manual.
        if (*section)
            EXPECT_TRUE(inManual.count(QLatin1String(section))) << "no {#" << section << "} in docs/manual";
    }
}

TEST(HelpTopics, TheInstalledManualComesBeforeTheBuildTreesOne)
{
    QTemporaryDir root;
    const QString bin = root.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    // With neither location present FindManual gives an empty path, and it does the same for an
    // empty program folder.
    EXPECT_TRUE(FindManual(bin).isEmpty());
    EXPECT_TRUE(FindManual(QString()).isEmpty());

    const QString buildTree = root.path() + QStringLiteral("/manual/index.html");
    ASSERT_TRUE(makeFile(buildTree));
    // The build tree's manual is found beside bin, at its parent's manual/index.html.
    EXPECT_EQ(FindManual(bin), buildTree);

    const QString installed = root.path() + QStringLiteral("/share/doc/calvora/manual/index.html");
    ASSERT_TRUE(makeFile(installed));
    // When both exist, the installed copy under share/doc/calvora is chosen.
    EXPECT_EQ(FindManual(bin), installed);

    // A folder of that name is no manual.
    QFile::remove(installed);
    QDir().mkpath(installed);
    // A folder at the installed path is passed over, so only a file there counts, and the build
    // tree's copy is found again.
    EXPECT_EQ(FindManual(bin), buildTree);
}

TEST(HelpTopics, TheUrlCarriesTheSectionAsItsFragment)
{
    const QUrl atSection = ManualUrl(QStringLiteral("/usr/share/doc/calvora/manual/index.html"), QStringLiteral("check-in"));
    EXPECT_EQ(atSection.toString(), QStringLiteral("file:///usr/share/doc/calvora/manual/index.html#check-in"));
    // An empty section leaves the URL without a fragment, which opens the manual at its top.
    EXPECT_FALSE(ManualUrl(QStringLiteral("/m/index.html"), QString()).hasFragment());
    // A folder name with a space still makes one local file.
    EXPECT_EQ(ManualUrl(QStringLiteral("/opt/my docs/index.html"), QStringLiteral("scripts")).toLocalFile(),
              QStringLiteral("/opt/my docs/index.html"));
}

// Every function a script can call, built-in or gage function, is in the manual's scripts
// chapter with as many arguments as the engine takes ("mid$@$nn": `mid$(s$, count, start)`).
TEST(ManualScripts, EveryScriptFunctionIsDescribedWithItsArguments)
{
    const QString text = manualText("scripts.md");
    ASSERT_FALSE(text.isEmpty());
    GageScriptFunctions gage;
    const script::THostFunctionList all = script::BuildFunctionList(&gage.functionList());
    // Requiring more than 80 functions keeps an empty or partial list from passing without
    // checking anything.
    ASSERT_GT(all.size(), 80u);
    for (const script::THostFunction &f : all) {
        const QString entry = QString::fromStdU16String(f.name);
        // The name ends at '@' and each character after it is one argument, so "mid$@$nn" gives
        // the name "mid$" and 8 - 4 - 1 = 3 arguments.
        const qsizetype at = entry.indexOf(QLatin1Char('@'));
        const QString name = entry.left(at);
        const qsizetype arguments = entry.size() - at - 1;
        // Matches a backtick, the escaped name and then an argument list with no ')' or backtick,
        // so the name must open the code span: `x = mid$(...)` does not count.
        const QRegularExpression call(QLatin1Char('`') + QRegularExpression::escape(name) + QStringLiteral("\\(([^)`]*)\\)"));
        bool described = false;
        // The search stops at the first mention with the right count; other mentions of the same
        // name with a different count are allowed.
        for (auto m = call.globalMatch(text); m.hasNext() && !described;) {
            const QString list = m.next().captured(1).trimmed();
            // An empty list counts as zero arguments; otherwise it is commas plus one, so
            // `mid$(s$, count, start)` has 3.
            described = (list.isEmpty() ? 0 : list.count(QLatin1Char(',')) + 1) == arguments;
        }
        EXPECT_TRUE(described) << entry.toStdString() << ": no `" << name.toStdString() << "(...)` with " << arguments
                               << " arguments in docs/manual/scripts.md";
    }
}
