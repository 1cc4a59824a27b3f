/*
 * Lets the user filter the audit trail and export what is shown. The constructor builds the filter
 * row, the entry table and the buttons. It wires Show, Return in any text field and a change of
 * table to `refresh`, then calls `refresh` once so the dialog opens with entries. `refresh` parses
 * the fields, reads the matching entries and keeps them, with the filter's text, in `shown_` and
 * `shownFilter_`. `exportTo` writes exactly those kept entries, not a new query, to CSV or PDF.
 */
#include "AuditTrailDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/AuditTrailExport.h"
#include "audit/AuditedTables.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"

namespace calvora {

namespace {

// Sets the accessible name and returns the same widget, so it can be made, named and assigned in
// one expression.
template <typename W>
W *named(W *widget, const QString &caption)
{
    widget->setAccessibleName(caption);
    return widget;
}

}  // namespace

AuditTrailDialog::AuditTrailDialog(GageConnection &connection, Prompter &prompter, QWidget *parent)
    : QDialog(parent), connection_(connection), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Audit Trail"));
    setAccessibleName(windowTitle());
    setObjectName(QStringLiteral("AuditTrailDialog"));
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QHBoxLayout;
    // Each field gets a label whose buddy is the field, placed just before it in the filter row.
    auto field = [&](QWidget *w, const QString &caption) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(w);
        filters->addWidget(label);
        filters->addWidget(w);
    };
    from_ = named(new QLineEdit(this), QStringLiteral("From"));
    from_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    to_ = named(new QLineEdit(this), QStringLiteral("To"));
    to_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    user_ = named(new QLineEdit(this), QStringLiteral("User"));
    gage_ = named(new QLineEdit(this), QStringLiteral("Gage"));
    gage_->setPlaceholderText(QStringLiteral("serial number"));
    table_ = named(new QComboBox(this), QStringLiteral("Table"));
    // The empty first item is what the combo box starts on, so the first `refresh` passes an empty
    // table name.
    table_->addItem(QString());
    for (const AuditedTable &t : AuditedTables())
        table_->addItem(t.name);
    field(from_, QStringLiteral("From"));
    field(to_, QStringLiteral("To"));
    field(user_, QStringLiteral("User"));
    field(gage_, QStringLiteral("Gage"));
    field(table_, QStringLiteral("Table"));
    show_ = named(new QPushButton(QStringLiteral("Show"), this), QStringLiteral("Show"));
    show_->setDefault(true);
    filters->addWidget(show_);
    filters->addStretch();
    layout->addLayout(filters);

    entries_ = named(new QTableWidget(this), QStringLiteral("Audit Entries"));
    // One column per caption from `AuditColumnCaptions`; `refresh` fills them from
    // `AuditEntryCells`.
    entries_->setColumnCount(int(AuditColumnCaptions().size()));
    entries_->setHorizontalHeaderLabels(AuditColumnCaptions());
    entries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
    entries_->verticalHeader()->hide();
    entries_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(entries_, 1);

    auto *buttons = new QHBoxLayout;
    exportCsv_ = named(new QPushButton(QStringLiteral("Export CSV…"), this), QStringLiteral("Export CSV…"));
    exportPdf_ = named(new QPushButton(QStringLiteral("Export PDF…"), this), QStringLiteral("Export PDF…"));
    auto *close = named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("Close"));
    buttons->addWidget(exportCsv_);
    buttons->addWidget(exportPdf_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(show_, &QPushButton::clicked, this, &AuditTrailDialog::refresh);
    for (QLineEdit *edit : {from_, to_, user_, gage_})
        connect(edit, &QLineEdit::returnPressed, this, &AuditTrailDialog::refresh);
    // Choosing a table refreshes at once, while the text fields refresh only on Return or Show.
    connect(table_, &QComboBox::currentIndexChanged, this, &AuditTrailDialog::refresh);
    connect(exportCsv_, &QPushButton::clicked, this, [this] { exportTo(false); });
    connect(exportPdf_, &QPushButton::clicked, this, [this] { exportTo(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(1100, 600);
    // Called last, after every filter widget exists, because `refresh` reads all of them.
    refresh();
}

void AuditTrailDialog::refresh()
{
    AuditFilter filter;
    QString error;
    // On a filter error or a database error the message is shown and the table, `shown_` and
    // `shownFilter_` keep their previous contents. An export then still matches what is on screen.
    if (!ParseAuditFilter(from_->text(), to_->text(), user_->text(), gage_->text(), table_->currentText(), filter,
                          error)) {
        prompter_.showMessage(error);
        return;
    }
    try {
        shown_ = ReadAuditEntries(connection_, filter);
    } catch (const DatabaseError &e) {
        prompter_.showMessage(e.message());
        return;
    }
    // The filter's text is kept beside the entries and handed to the PDF export with them.
    shownFilter_ = AuditFilterText(filter);
    // `setRowCount` drops rows beyond the new count. Each cell gets a new item, which the table
    // takes ownership of.
    entries_->setRowCount(int(shown_.size()));
    for (int row = 0; row < int(shown_.size()); ++row) {
        const QStringList cells = AuditEntryCells(shown_[size_t(row)]);
        for (int column = 0; column < cells.size(); ++column)
            entries_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    entries_->resizeColumnsToContents();
}

void AuditTrailDialog::exportTo(bool pdf)
{
    const QString path = prompter_.chooseSaveFile(pdf ? QStringLiteral("Export PDF") : QStringLiteral("Export CSV"),
                                                  pdf ? QStringLiteral("AuditTrail.pdf") : QStringLiteral("AuditTrail.csv"),
                                                  pdf ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("CSV files (*.csv)"));
    // An empty path ends the export without a message.
    if (path.isEmpty())
        return;
    const QString error = pdf ? WriteAuditPdf(shown_, shownFilter_, path) : WriteAuditCsv(shown_, path);
    // The writers return an empty string on success. Then the count and path are shown, such as
    // "12 entries written to" followed by the path; otherwise their message is shown.
    prompter_.showMessage(error.isEmpty() ? QStringLiteral("%1 entries written to %2").arg(shown_.size()).arg(path) : error);
}

}  // namespace calvora
