#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace calvora {

class DataGrid;
class Prompter;

// "Export…" on the grids' pop-up menus: what the grid shows (its shown columns in their
// order, its filter and sort) to a CSV file or an Excel workbook the user names.
class ExportCommands : public QObject {
    Q_OBJECT
public:
    ExportCommands(Prompter &prompter, QString startFolder, QObject *parent = nullptr);

    // Adds "Export…" to a grid's pop-up menu.
    QAction *addToMenu(QMenu *menu, DataGrid *grid);
    // Asks for the file and writes it; false when cancelled or the file could not be
    // written (the user was told why).
    bool exportGrid(const DataGrid &grid);

private:
    Prompter &prompter_;
    QString lastFolder_;
};

}  // namespace calvora
