/*
 * Implements the help commands: opening a help file or the manual at a section, the About box, and
 * the File menu's help items. Every URL goes through openWith, so a HelpContext whose openUrl is
 * set replaces the desktop for all of them. OpenHelpTopic prefers the manual and falls back to a
 * help file in the user data folder.
 */
#include "HelpMenu.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "HelpTopics.h"
#include "settings/ui/FileMenuView.h"
#include "common/Prompter.h"

namespace calvora {

namespace {

bool openWith(const UrlOpener &openUrl, const QUrl &url)
{
    // An empty std::function means no replacement, so the desktop's handler opens the URL.
    return openUrl ? openUrl(url) : QDesktopServices::openUrl(url);
}

}  // namespace

QString CalvoraHelpFile(const QString &userDataFolder)
{
    // This is plain concatenation, so userDataFolder must already end with a separator.
    return userDataFolder + QStringLiteral("Calvora.chm");
}

void OpenHelpFile(const QString &helpFile, Prompter &prompter, const UrlOpener &openUrl)
{
    QString found;
    const QFileInfo wanted(helpFile);
    const QDir folder = wanted.absoluteDir();
    // Every entry is compared, so if names differ only in case the last one listed wins; an
    // unreadable folder lists nothing and leads to the missing-file message.
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            found = folder.filePath(name);
    if (found.isEmpty()) {
        prompter.ShowMessageDialog(QCoreApplication::translate("HelpMenu", "Cannot Find Help File"), helpFile, 0);
        return;
    }
    openWith(openUrl, QUrl::fromLocalFile(found));
}

void OpenHelpTopic(const HelpContext &help, const QString &section, const QString &fallbackFile)
{
    if (!help.manual.isEmpty()) {
        openWith(help.openUrl, ManualUrl(help.manual, section));
        return;
    }
    // help.prompter is dereferenced here, so a context without a manual needs a non-null prompter.
    OpenHelpFile(help.userDataFolder + fallbackFile, *help.prompter, help.openUrl);
}

void ShowAboutCalvora(QWidget *parent)
{
    QMessageBox::about(parent, QCoreApplication::translate("HelpMenu", "About Calvora"),
                       QCoreApplication::translate("HelpMenu", "<h3>Calvora</h3><p>Version %1</p><p>Norvane Software</p>"
                                                               "<p>Calibration management for measuring instruments.</p>")
                           .arg(QStringLiteral(CALVORA_VERSION)));
}

void ConnectHelpItems(FileMenuView &menu, const HelpContext &help, QWidget *window,
                      const std::function<void()> &closeMenu)
{
    QObject::connect(&menu, &FileMenuView::reportHelpRequested, window, [help, closeMenu] {
        closeMenu();
        OpenHelpTopic(help, HelpSectionOfFileMenuItem(FileMenuView::ReportHelp), QStringLiteral("ReportDesigner.chm"));
    });
    // The menu is captured by reference and must outlive the connection; help and closeMenu are
    // copied.
    QObject::connect(&menu, &FileMenuView::calvoraHelpRequested, window, [&menu, help, closeMenu] {
        // The menu still shows the settings page it showed before the click.
        OpenHelpTopic(help, HelpSectionOfFileMenuItem(menu.currentItem()), QStringLiteral("Calvora.chm"));
        closeMenu();
    });
    QObject::connect(&menu, &FileMenuView::aboutRequested, window, [window, closeMenu] {
        closeMenu();
        ShowAboutCalvora(window);
    });
}

}  // namespace calvora
