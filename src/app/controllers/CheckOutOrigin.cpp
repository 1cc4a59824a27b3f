/*
 * Keeps the Check-In list's footnote label in step with the checked-out dataset. A change of
 * current row or a reset calls `showCurrent`, which reads the current gage id and builds the text
 * with `textFor` from the movement log. The label is hidden whenever the text is empty.
 */
#include "CheckOutOrigin.h"

#include <QLabel>

#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/TraceTables.h"
#include "gages/MovementLog.h"

namespace calvora {

CheckOutOrigin::CheckOutOrigin(GageConnection &connection, Dataset &checkedOut, QLabel &footnote, QObject *parent)
    : QObject(parent), connection_(connection), checkedOut_(checkedOut), footnote_(footnote)
{
    connect(&checkedOut_, &Dataset::currentChanged, this, [this] { showCurrent(); });
    connect(&checkedOut_, &Dataset::rowsReset, this, [this] { showCurrent(); });
}

QString CheckOutOrigin::textFor(GageConnection &connection, int gageId)
{
    // When any trace table is missing there is no log to read, so there is no footnote.
    if (!MissingTraceTables(connection).isEmpty())
        return QString();
    const std::vector<Movement> moves = ReadMovements(connection, gageId);
    // Only the first movement returned is used; when its new status is 0 there is no footnote.
    if (moves.empty() || moves.front().newStatus == 0)
        return QString();
    const Movement &m = moves.front();
    QString text = QStringLiteral("Out since %1 UTC, by %2").arg(m.movedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), m.user);
    if (!m.note.isEmpty())
        text += QStringLiteral(": ") + m.note;
    return text;
}

void CheckOutOrigin::showCurrent()
{
    QString text;
    if (connection_.isOpen() && checkedOut_.isOpen() && !checkedOut_.isEmpty()) {
        // A database error leaves the text empty, which hides the footnote rather than failing.
        try {
            text = textFor(connection_, checkedOut_.value(QStringLiteral("gage_id")).toInt());
        } catch (const DatabaseError &) {
        }
    }
    footnote_.setText(text);
    footnote_.setVisible(!text.isEmpty());
}

}  // namespace calvora
