/*
 * Adds an "Export…" action to grid pop-up menus and, when it is triggered, turns the grid into a
 * sheet, asks where to save it and writes the file there. The folder of the last chosen path is
 * offered at the next prompt, and a write problem is shown in a dialog.
 */
#include "ExportCommands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "common/Prompter.h"
#include "exchange/SheetFiles.h"
#include "ui/FileFilter.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridSheet.h"

namespace calvora {

ExportCommands::ExportCommands(Prompter &prompter, QString startFolder, QObject *parent)
    : QObject(parent), prompter_(prompter), lastFolder_(std::move(startFolder))
{
}

QAction *ExportCommands::addToMenu(QMenu *menu, DataGrid *grid)
{
    menu->addSeparator();
    QAction *a = menu->addAction(tr("Export…"));
    a->setObjectName(QStringLiteral("PopupExport"));
    // The lambda holds the raw grid pointer, so the grid has to live as long as the action can
    // fire.
    connect(a, &QAction::triggered, this, [this, grid] { exportGrid(*grid); });
    return a;
}

bool ExportCommands::exportGrid(const DataGrid &grid)
{
    const ExportSheet sheet = GridSheet(grid);
    // A sheet with no name is offered as "list.csv".
    const QString name = (sheet.name.isEmpty() ? QStringLiteral("list") : sheet.name) + QStringLiteral(".csv");
    const QString path = prompter_.chooseSaveFile(tr("Export"), QDir(lastFolder_).filePath(name),
                                                  QString::fromLatin1(kSheetFileFilter));
    if (path.isEmpty())
        return false;
    // The folder is remembered before writing, so it is kept even when the write then fails.
    lastFolder_ = QFileInfo(path).absolutePath();
    const QString problem = WriteSheetFile(sheet, path);
    if (!problem.isEmpty()) {
        prompter_.ShowMessageDialog(tr("The list was not exported"), problem, 0);
        return false;
    }
    return true;
}

}  // namespace calvora
