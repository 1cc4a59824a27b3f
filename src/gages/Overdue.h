#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace calvora {

class Dataset;

// The overdue cut-off from the overdue window: "now" plus 24 hours (OverDueTime 0 or 1),
// plus 7 days (2) or plus one calendar month, the day clamped to the month's length (3).
// Any other value gives no cut-off (an invalid date).
QDate ComputeOverdueCutoff(const QDateTime &now, int overDueTime);

// The overdue filter text for the cut-off written in the user's short date format.
// ODBC databases compare the active flag as a number, the embedded database as a Boolean.
QString OverdueFilterText(const QString &cutoffText, bool odbc);

// Filters the overdue table to the active, scheduled gages due before the cut-off and
// sorts it by due date. Without a cut-off (an overdue window the program does not know)
// the list is empty rather than failing at start-up.
void ApplyOverdueFilter(Dataset &overdueTable, const QString &cutoffText, bool odbc);

// The check-out table's filter: every gage whose status is above 0.
inline constexpr auto kCheckedOutFilter = "CheckedOut>0";

}  // namespace calvora
