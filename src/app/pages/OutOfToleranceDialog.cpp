/*
 * Lists the out-of-tolerance events from the register in a table filtered by state and serial
 * text, closes the selected event, and opens an impact report for it. refresh runs the query again
 * whenever a filter changes or an event is closed, and keeps the result in shown_ in the same
 * order as the table rows. closeSelectedEvent and showImpactReport both turn the table's current
 * row back into an entry of shown_. Database errors are caught in each of these methods and shown
 * through the Prompter rather than passed on.
 */
#include "OutOfToleranceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/DateNumber.h"
#include "ImpactReportDialog.h"
#include "reports/ImpactReport.h"

namespace calvora {

namespace {

// Ten headers, in the order refresh fills each row's cells.
const QStringList kColumns{QStringLiteral("Event"),           QStringLiteral("Serial Number"),
                           QStringLiteral("Calibration"),     QStringLiteral("Date Found"),
                           QStringLiteral("Failed Readings"), QStringLiteral("Disposition"),
                           QStringLiteral("Impact Assessment"), QStringLiteral("Customer Notified"),
                           QStringLiteral("Closed By"),       QStringLiteral("Closed At")};

// Returns the same pointer after naming it, so a widget can be created, named and stored in one
// expression.
template <typename W>
W *named(W *widget, const QString &caption)
{
    widget->setAccessibleName(caption);
    return widget;
}

}  // namespace

OutOfToleranceDialog::OutOfToleranceDialog(GageConnection &connection, Prompter &prompter, const Clock &clock,
                                           std::function<QString()> userName, QWidget *parent)
    : QDialog(parent), connection_(connection), prompter_(prompter), clock_(clock), userName_(std::move(userName))
{
    setWindowTitle(QStringLiteral("Out of Tolerance"));
    setAccessibleName(windowTitle());
    setObjectName(QStringLiteral("OutOfToleranceDialog"));
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QHBoxLayout;
    // The item order fixes the indexes that refresh maps: 0 Open, 1 Closed, 2 All.
    state_ = named(new QComboBox(this), QStringLiteral("Show"));
    state_->addItems({QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("All")});
    serial_ = named(new QLineEdit(this), QStringLiteral("Serial Number Contains"));
    auto *showLabel = new QLabel(QStringLiteral("Show"), this);
    showLabel->setBuddy(state_);
    auto *serialLabel = new QLabel(QStringLiteral("Serial Number Contains"), this);
    serialLabel->setBuddy(serial_);
    filters->addWidget(showLabel);
    filters->addWidget(state_);
    filters->addWidget(serialLabel);
    filters->addWidget(serial_, 1);
    layout->addLayout(filters);

    events_ = named(new QTableWidget(0, int(kColumns.size()), this), QStringLiteral("Out-of-Tolerance Events"));
    events_->setHorizontalHeaderLabels(kColumns);
    events_->setSelectionBehavior(QAbstractItemView::SelectRows);
    events_->setSelectionMode(QAbstractItemView::SingleSelection);
    events_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    events_->verticalHeader()->hide();
    events_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(events_, 1);

    auto *closing = named(new QGroupBox(QStringLiteral("Close the Selected Event"), this),
                          QStringLiteral("Close the Selected Event"));
    auto *form = new QFormLayout(closing);
    disposition_ = named(new QComboBox(closing), QStringLiteral("Disposition"));
    // The empty first item means no disposition is chosen until the user picks one. Index 0 is
    // selected again after a successful close.
    disposition_->addItem(QString());
    disposition_->addItems(OotDispositions());
    impact_ = named(new QPlainTextEdit(closing), QStringLiteral("Impact Assessment"));
    // Tab moves focus instead of typing a tab character, and the box is fixed at four text lines
    // high.
    impact_->setTabChangesFocus(true);
    impact_->setFixedHeight(impact_->fontMetrics().height() * 4);
    notified_ = named(new QCheckBox(QStringLiteral("Customer Notified"), closing), QStringLiteral("Customer Notified"));
    closeEvent_ = named(new QPushButton(QStringLiteral("Close Event"), closing), QStringLiteral("Close Event"));
    form->addRow(QStringLiteral("Disposition"), disposition_);
    form->addRow(QStringLiteral("Impact Assessment"), impact_);
    form->addRow(QString(), notified_);
    form->addRow(QString(), closeEvent_);
    layout->addWidget(closing);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    impactReport_ = buttons->addButton(QStringLiteral("Impact Report"), QDialogButtonBox::ActionRole);
    impactReport_->setAccessibleName(impactReport_->text());
    connect(impactReport_, &QPushButton::clicked, this, [this] { showImpactReport(); });
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every filter change runs the query again, including each keystroke in the serial field.
    connect(state_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(serial_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(closeEvent_, &QPushButton::clicked, this, [this] { closeSelectedEvent(); });
    resize(900, 480);
    // Fills the table once on opening, with the default Open filter at index 0.
    refresh();
}

void OutOfToleranceDialog::refresh()
{
    // Index 1 gives Closed and 2 gives All. Anything else, including 0 or -1 when no item is
    // current, gives Open.
    const OotFilter filter = state_->currentIndex() == 1   ? OotFilter::Closed
                             : state_->currentIndex() == 2 ? OotFilter::All
                                                           : OotFilter::Open;
    try {
        // The serial text is trimmed, so "  AB1 " searches as "AB1".
        shown_ = ListOotEvents(connection_, filter, serial_->text().trimmed());
    } catch (const DatabaseError &e) {
        // When the read fails, shown_ is emptied so the table rows and shown_ stay matched (both
        // empty).
        shown_.clear();
        prompter_.ShowMessageDialog(QStringLiteral("The register could not be read"), e.message(), 0);
    }
    events_->setRowCount(int(shown_.size()));
    for (int r = 0; r < int(shown_.size()); ++r) {
        const OotEvent &e = shown_[r];
        // Customer Notified is blank while the event is open and Yes or No once it is closed.
        // Closed At is shown as yyyy-MM-dd hh:mm, or blank when the time is invalid.
        const QStringList cells{QString::number(e.id),
                                e.serial,
                                QString::number(e.calibrationId),
                                FormatShortDate(e.dateFound),
                                e.failedReadings,
                                e.disposition,
                                e.impactAssessment,
                                e.isOpen() ? QString() : (e.customerNotified ? QStringLiteral("Yes") : QStringLiteral("No")),
                                e.closedBy,
                                e.closedAt.isValid() ? e.closedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString()};
        for (int c = 0; c < cells.size(); ++c)
            events_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    events_->resizeColumnsToContents();
    // The first row is selected so Close Event and Impact Report work without a click. An empty
    // result leaves nothing selected.
    if (!shown_.empty())
        events_->selectRow(0);
}

void OutOfToleranceDialog::closeSelectedEvent()
{
    const int row = events_->currentRow();
    // Stops when there is no current row (-1) or the row is past the end of shown_.
    if (row < 0 || row >= int(shown_.size())) {
        prompter_.ShowMessageDialog(QStringLiteral("No out-of-tolerance event selected"), QString(), 0);
        return;
    }
    // The closing record holds the form's values, the user name (empty when no provider was given)
    // and the clock's current time.
    const OotClosing closing{disposition_->currentText(), impact_->toPlainText(), notified_->isChecked(),
                             userName_ ? userName_() : QString(), clock_.now()};
    QString refusal;
    try {
        // An empty return means the event was closed; any other text is the reason it was refused.
        // A database error is treated as a refusal, so both reach the user through the same
        // message.
        refusal = CloseOotEvent(connection_, shown_[row].id, closing);
    } catch (const DatabaseError &e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("The event was not closed"), refusal, 0);
        return;
    }
    // The form is reset only after a successful close. After a refusal the user's input stays,
    // ready to be corrected.
    disposition_->setCurrentIndex(0);
    impact_->clear();
    notified_->setChecked(false);
    // Reloads the table so it shows the register as it now stands after the close.
    refresh();
}

void OutOfToleranceDialog::showImpactReport()
{
    const int row = events_->currentRow();
    // Same check on the current row as when closing an event.
    if (row < 0 || size_t(row) >= shown_.size()) {
        prompter_.ShowMessageDialog(QStringLiteral("No out-of-tolerance event selected"), QString(), 0);
        return;
    }
    const OotEvent &event = shown_[size_t(row)];
    try {
        // The doubt window comes from the event's gage and calibration, and the report is built
        // over that window. The report dialog then runs modally. An error from either step is
        // shown instead.
        const DoubtWindow window = WindowForFailure(connection_, event.gageId, event.calibrationId);
        ImpactReportDialog dialog(BuildImpactReport(connection_, event.gageId, window), prompter_, this);
        dialog.exec();
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("The impact report could not be made"), e.message(), 0);
    }
}

}  // namespace calvora
