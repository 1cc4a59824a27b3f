#pragma once

#include "db/GageConnection.h"

namespace calvora {

class Prompter;

// The steps of start-up as the main window carries them out. StartupSequence decides
// their order and what a step that fails ends; the window does the work, and a test can
// stand in for it.
class StartupHost {
public:
    virtual ~StartupHost() = default;

    // Leaves a marker that the program runs; a second copy still starts normally.
    virtual void markRunning() = 0;
    // Reads the settings file and puts it into force: the settings pages, the theme,
    // the buttons that AutoSave hides, the colour cycle.
    virtual void readSettings() = 0;
    virtual ConnectResult connectDatabase() = 0;
    // Checks the schema, opens the data sets and builds the editors and grids over them.
    // Throws on a database error.
    virtual void openDatabaseViews() = 0;
    virtual void showColourLabels() = 0;
    // Sets up security and asks for the login. False when the login was cancelled or
    // refused; throws when the login cannot be recorded in the database.
    virtual bool logIn() = 0;
    // Starts the script engine and compiles the default calibration script.
    virtual void startScriptEngine() = 0;
    // Applies the texts of the language the settings chose, unless it is the default.
    virtual void applyChosenLanguage() = 0;
    virtual void fillCustomReportList() = 0;
    // Makes the pages usable and brings the Overdue page to the front.
    virtual void showFirstPage() = 0;

    // For a start-up that ends after the connection.
    virtual bool usesDatabaseServer() = 0;
    virtual void closeDatabase() = 0;
};

// Runs the start-up steps in order. A database that cannot be used is reported and
// leaves the window open: with the embedded database the pages stay inactive, with a
// database server the Overdue page shows without data. Only a failed login ends the
// program.
class StartupSequence {
public:
    StartupSequence(StartupHost &host, Prompter &prompter) : host_(host), prompter_(prompter) {}

    // False when the program must end.
    bool run();

private:
    // Each returns false when start-up stops there.
    bool connectDatabase();
    bool openDatabaseViews();
    bool logIn();

    StartupHost &host_;
    Prompter &prompter_;
};

}  // namespace calvora
