#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "db/SchemaMaintenance.h"

namespace calvora {

class DataModule;
class TablesSettingsPage;
class PageController;
class Prompter;
struct Settings;

// The "Settings - Tables" page's commands: "Add Field", "Delete Field" and "Clean
// Database" with the compaction that may follow. The work is SchemaMaintenance's, the
// messages and questions SchemaPrompts'; this class reads the page's inputs, refreshes
// the lists and editors after a change, reports database errors and hands the database
// file to Shrinkwell once the connection is closed.
class SchemaCommands : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> rebuildEditors;               // editors and field-name choices
        std::function<void(const QString &text)> status;   // the status bar's first panel
        std::function<void()> closeFileMenu;
        std::function<void(bool on)> busy;                 // the busy cursor
    };
    SchemaCommands(DataModule &data, PageController &pages, Prompter &prompter, TablesSettingsPage &tablesPage,
                   const Settings &settings, Hooks hooks, QObject *parent = nullptr);

    void addField();
    void deleteField();
    void cleanDatabase();

    // Shrinkwell beside the running program unless set otherwise (tests).
    void setCompactionProgram(const QString &path) { compactionProgram_ = path; }
    QString compactionProgram() const;

private:
    SchemaTable chosenTable() const;
    void refresh(SchemaTable table, bool reopenGageTable);
    void report(const SchemaOutcome &outcome);
    void compact();

    DataModule &data_;
    PageController &pages_;
    Prompter &prompter_;
    TablesSettingsPage &tablesPage_;
    const Settings &settings_;
    Hooks hooks_;
    QString compactionProgram_;
};

}  // namespace calvora
