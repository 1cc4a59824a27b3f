#include "HelpMenu.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "settings/ui/FileMenuView.h"
#include "common/Prompter.h"

namespace calvora {

QString CalvoraHelpFile(const QString &userDataFolder)
{
    return userDataFolder + QStringLiteral("Calvora.chm");
}

void OpenHelpFile(const QString &helpFile, Prompter &prompter)
{
    QString found;
    const QFileInfo wanted(helpFile);
    const QDir folder = wanted.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            found = folder.filePath(name);
    if (found.isEmpty()) {
        prompter.ShowMessageDialog(QStringLiteral("Cannot Find Help File"), helpFile, 0);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(found));
}

void ShowAboutCalvora(QWidget *parent)
{
    QMessageBox::about(parent, QStringLiteral("About Calvora"),
                       QStringLiteral("<h3>Calvora</h3><p>Version %1</p><p>Norvane Software</p>"
                                      "<p>Calibration management for measuring instruments.</p>")
                           .arg(QStringLiteral(CALVORA_VERSION)));
}

void ConnectHelpItems(FileMenuView &menu, const QString &userDataFolder, Prompter &prompter, QWidget *window,
                      const std::function<void()> &closeMenu)
{
    QObject::connect(&menu, &FileMenuView::reportHelpRequested, window, [&prompter, userDataFolder, closeMenu] {
        closeMenu();
        OpenHelpFile(userDataFolder + QStringLiteral("ReportDesigner.chm"), prompter);
    });
    QObject::connect(&menu, &FileMenuView::calvoraHelpRequested, window, [&prompter, userDataFolder, closeMenu] {
        OpenHelpFile(CalvoraHelpFile(userDataFolder), prompter);
        closeMenu();
    });
    QObject::connect(&menu, &FileMenuView::aboutRequested, window, [window, closeMenu] {
        closeMenu();
        ShowAboutCalvora(window);
    });
}

}  // namespace calvora
