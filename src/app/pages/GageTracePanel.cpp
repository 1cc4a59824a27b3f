/*
 * Builds the Traceability group box: a Reference Standard checkbox, a read-only table of
 * movements, and a row with From and To dates beside an Impact Report button. Other code reads and
 * connects these widgets through the accessors. showMovements is the only method that fills
 * anything; it rewrites the table from a list of string rows.
 */
#include "GageTracePanel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calvora {

GageTracePanel::GageTracePanel(QWidget *parent) : QGroupBox(QStringLiteral("Traceability"), parent)
{
    setAccessibleName(title());
    auto *layout = new QVBoxLayout(this);
    standard_ = new QCheckBox(QStringLiteral("Reference Standard"), this);
    standard_->setAccessibleName(standard_->text());
    layout->addWidget(standard_, 0, Qt::AlignLeft);

    const QStringList columns{QStringLiteral("When (UTC)"), QStringLiteral("From"), QStringLiteral("To"),
                              QStringLiteral("User"), QStringLiteral("Note")};
    movements_ = new QTableWidget(0, int(columns.size()), this);
    movements_->setAccessibleName(QStringLiteral("Movements"));
    movements_->setHorizontalHeaderLabels(columns);
    movements_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    movements_->setSelectionBehavior(QAbstractItemView::SelectRows);
    movements_->verticalHeader()->hide();
    movements_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(movements_, 1);

    auto *range = new QHBoxLayout;
    // Makes a captioned date editor with a calendar popup and a year-month-day format, adds the
    // caption and editor to the range row, and returns the editor. It is called for From and then
    // To, so they appear in that order.
    auto date = [this, range](const QString &caption) {
        auto *label = new QLabel(caption, this);
        auto *edit = new QDateEdit(this);
        edit->setAccessibleName(caption);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        label->setBuddy(edit);
        range->addWidget(label);
        range->addWidget(edit);
        return edit;
    };
    from_ = date(QStringLiteral("From"));
    to_ = date(QStringLiteral("To"));
    impact_ = new QPushButton(QStringLiteral("Impact Report"), this);
    impact_->setAccessibleName(impact_->text());
    range->addWidget(impact_);
    range->addStretch(1);
    layout->addLayout(range);
}

void GageTracePanel::showMovements(const QList<QStringList> &rows)
{
    // The row count is set to the new list's size first, which drops any extra old rows. Cells
    // past the table's five columns are skipped; for example, a row of six strings fills five
    // columns and loses the sixth.
    movements_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < movements_->columnCount(); ++c)
            movements_->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    // Columns are widened to fit the new text.
    movements_->resizeColumnsToContents();
}

}  // namespace calvora
