/*
 * Shows the first records of a CSV file, lets the user pick the target table and whether bad lines
 * are skipped, and reports what an import would do before anything is written. All import work
 * goes through runner_. check runs it as a dry run at construction and whenever the table or the
 * check box changes; it fills the summary and the problems list and enables Import only after a
 * clean check. runImport runs it for real: if rows were written it accepts the dialog, and
 * otherwise it checks again.
 */
#include "ImportDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "exchange/CsvText.h"
#include "ui/OkCancelButtons.h"

namespace calvora {

QString ImportSummary(const TableImportResult &r)
{
    return QCoreApplication::translate("ImportDialog", "inserted %1, updated %2, unchanged %3, refused %4")
        .arg(r.inserted).arg(r.updated).arg(r.unchanged).arg(r.refused);
}

QString ImportProblemText(const ImportProblem &p)
{
    return p.column.isEmpty() ? QCoreApplication::translate("ImportDialog", "line %1: %2").arg(p.line).arg(p.reason)
                              : QCoreApplication::translate("ImportDialog", "line %1, column %2: %3").arg(p.line).arg(p.column, p.reason);
}

ImportDialog::ImportDialog(const QString &fileName, const QByteArray &csv, Runner runner, QWidget *parent)
    : QDialog(parent), runner_(std::move(runner))
{
    setWindowTitle(tr("Import"));
    setObjectName(QStringLiteral("ImportDialog"));
    auto *layout = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    auto *file = new QLabel(fileName, this);
    file->setObjectName(QStringLiteral("ImportFileName"));
    form->addRow(tr("File:"), file);
    table_ = new QComboBox(this);
    table_->setObjectName(QStringLiteral("ImportTable"));
    table_->setAccessibleName(tr("Table"));
    table_->addItems(ImportableTables());
    form->addRow(tr("Table"), table_);
    skipBad_ = new QCheckBox(tr("Skip Bad Lines"), this);
    skipBad_->setObjectName(QStringLiteral("ImportSkipBad"));
    skipBad_->setAccessibleName(skipBad_->text());
    form->addRow(skipBad_);
    layout->addLayout(form);

    const CsvDocument doc = ParseCsv(csv);
    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("ImportPreview"));
    preview_->setAccessibleName(tr("Preview"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!doc.records.empty()) {
        const QStringList header = doc.records.front().fields;
        // The first record is the header, so the preview holds at most kPreviewRows of the records
        // after it. A file of 50 records shows 20 rows; a file with only a header shows none.
        const int rows = int(std::min<size_t>(doc.records.size() - 1, kPreviewRows));
        preview_->setColumnCount(int(header.size()));
        preview_->setRowCount(rows);
        preview_->setHorizontalHeaderLabels(header);
        QStringList lineNumbers;
        for (int r = 0; r < rows; ++r) {
            const CsvRecord &record = doc.records[size_t(r) + 1];
            // Rows are labelled with each record's line in the file, so problems reported by line
            // can be matched to the preview.
            lineNumbers << QString::number(record.line);
            // Fields beyond the header's width are dropped, and short records leave their
            // remaining cells empty.
            for (qsizetype c = 0; c < record.fields.size() && c < header.size(); ++c)
                preview_->setItem(r, int(c), new QTableWidgetItem(record.fields[c]));
        }
        preview_->setVerticalHeaderLabels(lineNumbers);
    }
    layout->addWidget(new QLabel(tr("First rows of the file:"), this));
    layout->addWidget(preview_, 2);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ImportSummary"));
    layout->addWidget(summary_);
    problems_ = new QListWidget(this);
    problems_->setObjectName(QStringLiteral("ImportProblems"));
    problems_->setAccessibleName(tr("Problems"));
    layout->addWidget(problems_, 1);

    OkCancelOptions o;
    o.okText = tr("Import");
    o.onOk = [this] { runImport(); };
    const OkCancelButtons buttons = MakeOkCancelButtons(*this, o);
    import_ = buttons.ok;
    import_->setObjectName(QStringLiteral("ImportButton"));
    layout->addWidget(buttons.box);

    connect(table_, &QComboBox::currentIndexChanged, this, [this] { check(); });
    connect(skipBad_, &QCheckBox::toggled, this, [this] { check(); });
    resize(820, 560);
    // This first check fills the summary and sets the Import button's state before the dialog is
    // shown.
    check();
}

TableImportOptions ImportDialog::options(bool dryRun) const
{
    TableImportOptions o;
    o.table = table_->currentText();
    o.skipBad = skipBad_->isChecked();
    o.dryRun = dryRun;
    return o;
}

void ImportDialog::check()
{
    // options(true) makes this a dry run, so checking never writes.
    const TableImportResult r = runner_(options(true));
    problems_->clear();
    if (r.status == ImportStatus::NotImported) {
        summary_->setText(r.error);
    } else {
        QString text = ImportSummary(r);
        if (r.status == ImportStatus::Refused)
            text += tr(" — nothing can be written while lines are refused; tick Skip Bad Lines to "
                       "import the good ones");
        summary_->setText(text);
    }
    for (const ImportProblem &p : r.problems)
        problems_->addItem(ImportProblemText(p));
    // Import is enabled only when the dry run reports Checked; NotImported, Refused or any other
    // status keeps it disabled.
    import_->setEnabled(r.status == ImportStatus::Checked);
}

void ImportDialog::runImport()
{
    result_ = runner_(options(false));
    // On any status other than Written, the dialog stays open and a fresh dry run shows the
    // current problems, while result_ keeps the failed outcome for result().
    if (result_.status == ImportStatus::Written) {
        accept();
        return;
    }
    check();
}

}  // namespace calvora
