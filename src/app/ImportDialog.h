#pragma once
// "Import…" of the File menu: the first rows of a CSV file, the table it goes into and
// what an import would do, line by line, before anything is written.

#include <QByteArray>
#include <QDialog>
#include <functional>

#include "exchange/TableImport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace calvora {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // Runs an import with the options the dialog shows (a dry run while checking).
    using Runner = std::function<TableImportResult(const TableImportOptions &)>;

    ImportDialog(const QString &fileName, const QByteArray &csv, Runner runner, QWidget *parent = nullptr);

    // The outcome of the Import button (status NotImported until it was pressed).
    const TableImportResult &result() const { return result_; }

    static constexpr int kPreviewRows = 20;

private:
    TableImportOptions options(bool dryRun) const;
    void check();
    void runImport();

    Runner runner_;
    TableImportResult result_;
    QComboBox *table_ = nullptr;
    QCheckBox *skipBad_ = nullptr;
    QTableWidget *preview_ = nullptr;
    QListWidget *problems_ = nullptr;
    QLabel *summary_ = nullptr;
    QPushButton *import_ = nullptr;
};

// The summary line of an import: "inserted 3, updated 1, unchanged 20, refused 2".
QString ImportSummary(const TableImportResult &result);
// "line 4, column frequency: not a number".
QString ImportProblemText(const ImportProblem &problem);

}  // namespace calvora
