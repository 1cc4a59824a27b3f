#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>

#include "ExecuteFile.h"
#include "script/ScriptHost.h"
#include "script/ScriptText.h"

namespace calvora {

class Clock;
class DataModule;
class Dataset;
class GageConnection;
class GageScriptHost;
class Prompter;

// What the gage functions use of the program. A missing part limits them: without
// `data` the database functions end the run with an error, without `window` refresh@,
// setpage@n and the grid marking do nothing and scan$@ is empty, without `prompter`
// setselect's notice is not shown, without `clock` now@ reads the system clock.
struct GageScriptContext {
    DataModule *data = nullptr;        // the connection, the gage table and the list tables
    GageScriptHost *window = nullptr;  // pages, grids, scan box, reports
    Prompter *prompter = nullptr;
    const Clock *clock = nullptr;
    QString userDataFolder;            // ends in '/'; where bare file names go
    UrlOpener openUrl;                 // executefile@$$ hands documents and addresses here
};

// The 32 gage database functions of the script language and the script state that
// outlives a run: ten numeric and ten string slots, the script query of select@$ and
// the print list that collects PRINT output until clearprint@.
//
// The current gage row is the current row of the gage table (DataModule::gageTable).
// Field names given by a script are looked up among the data set's fields; they never
// become part of an SQL text. The SQL of dosql@$ and select@$ runs as the script wrote it.
class GageScriptFunctions {
public:
    static constexpr int kSlots = 10;

    GageScriptFunctions();
    ~GageScriptFunctions();
    GageScriptFunctions(const GageScriptFunctions &) = delete;
    GageScriptFunctions &operator=(const GageScriptFunctions &) = delete;

    void setContext(const GageScriptContext &context);
    const GageScriptContext &context() const { return context_; }

    // The host function list, in registration order; the callbacks work on this object.
    const script::THostFunctionList &functionList() const { return functions_; }

    // Slot k from 1 to 10; 0 and the empty string for any other k.
    double numberSlot(int k) const;
    QString stringSlot(int k) const;

    // The print list; nullptr until ensurePrintList() created it (at the first compile).
    script::TStringList *printList() { return printList_.get(); }
    const script::TStringList *printList() const { return printList_.get(); }
    void ensurePrintList();
    QStringList printLines() const;

    // The data set of the last select@$; nullptr before the first one, and after a
    // select whose SQL failed.
    Dataset *scriptQuery() const { return query_.get(); }

private:
    void registerFunctions();
    // The open database, else an error that ends the run.
    GageConnection &connection() const;
    Dataset &gageTable() const;
    Dataset &listTable(int page) const;
    QString inUserDataFolder(const QString &name, bool colonIsFolder) const;

    double select(const QString &sql);
    double selectNext();
    double setSelect(const QString &name, const QString &value);
    QString getSelect(const QString &name) const;
    double locateRow(const QString &name, const QString &value, double grid);
    double savePrint(const QString &name);
    void printReport(const QString &name, bool preview);

    GageScriptContext context_;
    std::array<double, kSlots> numbers_{};
    std::array<std::u16string, kSlots> strings_{};
    std::unique_ptr<Dataset> query_;
    std::unique_ptr<script::TStringList> printList_;
    script::THostFunctionList functions_;
};

// Date arithmetic of incdate@nnnn: `date` plus int(days) days, then int(months) months,
// then int(years) years, each step skipped when its count is 0. Adding months keeps the
// day of the month, limited to the last day of the target month, and keeps the time of
// day. Throws EScriptError when a step leads outside the years 1 to 9999.
double IncDateNumber(double date, double days, double months, double years);

}  // namespace calvora
