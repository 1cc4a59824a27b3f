#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace calvora {

class DataGrid;
class DataModule;
class Prompter;

// "Import…" of the File menu: asks for a CSV file, shows it in the import dialog and
// imports it into the database the program is connected to.
class ImportCommands : public QObject {
    Q_OBJECT
public:
    // afterImport runs when rows were written (the lists read them again). The captions
    // of captionGrid's columns are taken as their names, so that a grid's export imports.
    ImportCommands(DataModule &data, Prompter &prompter, QString startFolder, QWidget *dialogParent,
                   const DataGrid *captionGrid, std::function<void()> afterImport, QObject *parent = nullptr);

    void importFile();

private:
    DataModule &data_;
    Prompter &prompter_;
    QString lastFolder_;
    QWidget *dialogParent_;
    const DataGrid *captionGrid_;
    std::function<void()> afterImport_;
};

}  // namespace calvora
