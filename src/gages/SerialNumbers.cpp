#include "gages/SerialNumbers.h"

#include <QSqlQuery>
#include <limits>

#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/Transaction.h"
#include "gages/SerialNumberLock.h"

namespace calvora {

bool IsDecimalNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString ZeroPadded(qint64 number, int digits)
{
    const QString n = QString::number(number);
    return n.size() >= digits ? n : QString(digits - n.size(), QLatin1Char('0')) + n;
}

QString NextNumberText(const QString &highest, int digits)
{
    if (highest.isEmpty())
        return ZeroPadded(1, digits);
    bool ok = false;
    const qint64 value = highest.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<qint32>::max())
        throw DatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(highest));
    return ZeroPadded(value + 1, digits);
}

namespace {

QString rightOf(GageConnection &connection, int digits)
{
    // Only the digit count, a number, goes into the statement's text.
    return connection.dialect().rightExpression(QStringLiteral("gagesn"), digits);
}

// The highest running number under the prefix as text; empty when there is none.
QString highestRunningNumber(GageConnection &connection, const QString &prefix, int digits)
{
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT MAX(%1) AS max_num FROM gagemaster WHERE gagesn LIKE ?").arg(rightOf(connection, digits)),
        {prefix + QLatin1Char('%')});
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

}  // namespace

std::optional<QString> NextSerialNumber(GageConnection &connection, const QString &prefix, int digits,
                                        Prompter &prompter)
{
    const QString highest = highestRunningNumber(connection, prefix, digits);
    if (!highest.isEmpty() && !IsDecimalNumber(highest)) {
        // Name the gage whose serial number ends in something other than digits.
        QSqlQuery q = connection.select(QStringLiteral("SELECT gage_id, %1 AS max_num FROM gagemaster WHERE gagesn LIKE ?")
                                            .arg(rightOf(connection, digits)),
                                        {prefix + QLatin1Char('%')});
        while (q.next()) {
            const QString number = q.value(1).toString();
            if (!number.isEmpty() && !IsDecimalNumber(number)) {
                prompter.ShowMessageDialog(QStringLiteral("Bad Serial Number in ") + number,
                                           QStringLiteral("Gage_id=") + q.value(0).toString(), 0);
                return std::nullopt;
            }
        }
        prompter.ShowMessageDialog(QStringLiteral("Bad Serial Number in ") + highest, QString(), 0);
        return std::nullopt;
    }
    return prefix + NextNumberText(highest, digits);
}

bool GenerateSerialNumber(Dataset &gages, GageConnection &connection, const QString &prefix, int digits,
                          bool editorHasSerialNumberRow, Prompter &prompter)
{
    // A new gage not stored yet is numbered too (and stored with its number).
    if (!gages.isOpen() || (gages.isEmpty() && gages.state() != Dataset::State::Insert))
        return false;
    const std::optional<QString> serial = NextSerialNumber(connection, prefix, digits, prompter);
    if (!serial)
        return false;
    if (!gages.text(QStringLiteral("gagesn")).isEmpty()
        && prompter.ShowMessageDialog(QStringLiteral("Replace Existing Serial Number With:\r\n") + *serial
                                          + QLatin1Char('?'),
                                      QString(), 2)
               != DialogButton::Yes)
        return false;
    if (!editorHasSerialNumberRow) {
        prompter.ShowMessageDialog(QStringLiteral("Field \"Gagesn\" not found in grid"),
                                   QStringLiteral("Need Row in data editor for field \"gagesn\""), 0);
        return false;
    }
    // The number is taken in one short write transaction, after every question: under
    // the lock the highest number is read again, so two programs sharing the database
    // never hand out the same number (when it moved meanwhile, the newer one is used).
    PrepareSerialNumberLock(connection);
    try {
        Transaction transaction(connection);
        TakeSerialNumberLock(connection);
        const QString highest = highestRunningNumber(connection, prefix, digits);
        const QString taken = IsDecimalNumber(highest) || highest.isEmpty() ? prefix + NextNumberText(highest, digits)
                                                                            : *serial;
        gages.edit();
        gages.setValue(QStringLiteral("gagesn"), taken);
        gages.post();
        transaction.commit();
    } catch (...) {
        // What the gage table shows must match what is stored.
        if (gages.state() != Dataset::State::Browse)
            gages.cancel();
        throw;
    }
    return true;
}

}  // namespace calvora
