/*
 * Turns the overdue window setting into a cut-off date and a filter with a sort order on the
 * overdue data set.
 */
#include "gages/Overdue.h"

#include "db/Dataset.h"

namespace calvora {

QDate ComputeOverdueCutoff(const QDateTime &now, int overDueTime)
{
    switch (overDueTime) {
    case 0:
    // Settings 0 and 1 both add 24 hours, so a now of 23:30 gives the next day's date.
    case 1: return now.addSecs(24 * 3600).date();
    case 2: return now.addDays(7).date();
    case 3: return now.addMonths(1).date();  // QDate clamps the day to the month's length
    default: return {};
    }
}

QString OverdueFilterText(const QString &cutoffText, bool odbc)
{
    // The cut-off text goes between # delimiters as it stands.
    return QStringLiteral("(duedate < #") + cutoffText
           + (odbc ? QStringLiteral("#) and (active <>0) and (frequency > 0)")
                   : QStringLiteral("#) and (active = true) and (frequency > 0)"));
}

void ApplyOverdueFilter(Dataset &overdueTable, const QString &cutoffText, bool odbc)
{
    // The contradictory condition matches no row, so the list comes out empty instead of failing.
    if (cutoffText.isEmpty())
        overdueTable.setFilter(QStringLiteral("gage_id is null and gage_id is not null"));
    else
        overdueTable.setFilter(OverdueFilterText(cutoffText, odbc));
    overdueTable.setOrder(QStringLiteral("duedate"));
}

}  // namespace calvora
