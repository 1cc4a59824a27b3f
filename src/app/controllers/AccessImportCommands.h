#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace calvora {

class DatabaseSettingsPage;
class Prompter;

// "Import Access Database…" of Settings - Database: copies an Access database into a
// new Calvora database file, with a progress bar, and makes the new file the page's
// database, which the program opens after the page is saved and the program restarted.
class AccessImportCommands : public QObject {
    Q_OBJECT
public:
    AccessImportCommands(Prompter &prompter, DatabaseSettingsPage &page, QString startFolder, QWidget *dialogParent,
                         QObject *parent = nullptr);

    // Asks for the Access file and the new file, then imports; true when imported.
    bool importAccessDatabase();

private:
    Prompter &prompter_;
    DatabaseSettingsPage &page_;
    QString folder_;
    QWidget *dialogParent_;
};

}  // namespace calvora
