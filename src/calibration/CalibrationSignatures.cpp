/*
 * Records electronic signatures of calibrations in the calibrationsignatures table and reports
 * each one back, checked against the calibration's content now. SignCalibration checks the
 * meaning, makes the tables, then hashes the content and inserts the row inside one transaction.
 * CalibrationSignatureStatus reads a calibration's rows, orders them by signature id and hashes
 * the current content once. It marks a signature valid only when its stored hash matches, and
 * looks up the last recorded change for those that don't. ReadableUtc, InvalidSignatureMessage and
 * SignatureLine turn a status into text, each building on the one before it.
 */
#include "calibration/CalibrationSignatures.h"

#include <QSqlQuery>
#include <algorithm>

#include "calibration/CalibrationContent.h"
#include "calibration/ChangeReasons.h"
#include "calibration/SignatureTables.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"
#include "db/TableCreation.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

// Quoted through the connection's dialect at every use, never spliced in raw.
const QString kTable = QStringLiteral("calibrationsignatures");

}  // namespace

const QStringList &SignatureMeanings()
{
    // Built once on first call and returned by reference, so every caller shares the same list.
    static const QStringList meanings = {QStringLiteral("Performed"), QStringLiteral("Reviewed"),
                                         QStringLiteral("Approved")};
    return meanings;
}

SignResult SignCalibration(GageConnection &connection, const NewSignature &signature)
{
    // Checked before any table is made or transaction opened, so an unknown meaning leaves the
    // database untouched; the match is case-sensitive, so "approved" is refused.
    if (!SignatureMeanings().contains(signature.meaning))
        return SignResult::UnknownMeaning;
    // Runs before the Transaction below is opened, because table creation has to happen outside a
    // transaction.
    EnsureSignatureTables(connection);
    const SqlDialect &d = connection.dialect();
    // The hash and the row in one transaction: no other write comes between reading the
    // content and binding the signature to it.
    Transaction transaction(connection);
    // An empty hash is taken to mean there is no such calibration, and no row is inserted then.
    const QString hash = CalibrationContentHash(connection, signature.calibrationId);
    if (hash.isEmpty())
        return SignResult::NoSuchCalibration;
    QStringList columns;
    // The column order here must match the order of the six bound values below.
    for (const char *c : {"calibration_id", "loginname", "fullname", "meaning", "signedat", "contenthash"})
        columns << d.quoteIdentifier(QString::fromLatin1(c));
    // The signing time is stored as UtcTimestamp text, which LastChangeAfter later compares as
    // text against change times.
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?)")
                           .arg(d.quoteIdentifier(kTable), columns.join(QStringLiteral(", "))),
                       {signature.calibrationId, signature.loginName, signature.fullName, signature.meaning,
                        UtcTimestamp(signature.at), hash});
    // Committed only after the insert succeeded.
    transaction.commit();
    return SignResult::Signed;
}

bool IsCalibrationSigned(GageConnection &connection, const QVariant &calibrationId)
{
    // A missing table or a null id counts as unsigned without any query.
    if (!HasTable(connection, kTable) || calibrationId.isNull())
        return false;
    const SqlDialect &d = connection.dialect();
    QSqlQuery query = connection.select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                            .arg(d.quoteIdentifier(kTable), d.quoteIdentifier(QStringLiteral("calibration_id"))),
                                        {calibrationId});
    // Any row counts, whatever its hash, so an invalidated signature still marks the calibration
    // as signed.
    return query.next() && query.value(0).toLongLong() > 0;
}

std::vector<SignatureStatus> CalibrationSignatureStatus(GageConnection &connection, const QVariant &calibrationId)
{
    std::vector<SignatureStatus> out;
    // A database without the signature table has no signatures.
    if (!HasTable(connection, kTable))
        return out;
    const SqlDialect &d = connection.dialect();
    QStringList columns;
    for (const char *c : {"signature_id", "loginname", "fullname", "meaning", "signedat", "contenthash"})
        columns << d.quoteIdentifier(QString::fromLatin1(c));
    QSqlQuery query = connection.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                            .arg(columns.join(QStringLiteral(", ")), d.quoteIdentifier(kTable),
                                                 d.quoteIdentifier(QStringLiteral("calibration_id"))),
                                        {calibrationId});
    // The stored hash travels beside each status, because SignatureStatus has no field for it.
    std::vector<std::pair<SignatureStatus, QString>> rows;
    while (query.next()) {
        SignatureStatus s;
        s.signatureId = d.fromDatabase(query.value(0), FieldType::Integer);
        s.loginName = query.value(1).toString().trimmed();
        s.fullName = query.value(2).toString().trimmed();
        s.meaning = query.value(3).toString().trimmed();
        s.signedAt = query.value(4).toString().trimmed();
        rows.emplace_back(s, query.value(5).toString().trimmed());
    }
    // Sorted in memory by numeric id, since the SELECT has no ORDER BY; comparing as integers puts
    // id 10 after id 9.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.first.signatureId.toLongLong() < b.first.signatureId.toLongLong();
    });
    // Hashed once for all rows, and not at all when there are no rows.
    const QString now = rows.empty() ? QString() : CalibrationContentHash(connection, calibrationId);
    for (auto &[status, hash] : rows) {
        // Compared case-insensitively, so upper- and lower-case hex match; an empty current hash
        // makes every signature invalid.
        status.valid = !now.isEmpty() && hash.compare(now, Qt::CaseInsensitive) == 0;
        if (!status.valid) {
            // Only invalid signatures look up a change, starting from their own stored signing
            // time.
            if (const auto change = LastChangeAfter(connection, calibrationId, status.signedAt)) {
                status.changedAt = change->changedAt;
                status.changedBy = change->userName;
            }
        }
        out.push_back(status);
    }
    return out;
}

QString ReadableUtc(const QString &stored)
{
    // Text that does not parse as ISO with milliseconds is returned unchanged.
    QDateTime t = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!t.isValid())
        return stored;
    // Converted to UTC and cut to whole seconds, so stored milliseconds are not shown.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

QString InvalidSignatureMessage(const SignatureStatus &status)
{
    QString text = QStringLiteral("Signature no longer valid: the calibration was changed");
    if (!status.changedAt.isEmpty())
        text += QStringLiteral(" on ") + ReadableUtc(status.changedAt);
    if (!status.changedBy.isEmpty())
        text += QStringLiteral(" by ") + status.changedBy;
    return text;
}

QString SignatureLine(const SignatureStatus &status)
{
    // With no full name, or one equal to the login, only the login is shown; otherwise it reads
    // "Full Name (login)".
    const QString name = status.fullName.isEmpty() || status.fullName == status.loginName
                             ? status.loginName
                             : status.fullName + QStringLiteral(" (") + status.loginName + QLatin1Char(')');
    QString line = QStringLiteral("%1 by %2 on %3").arg(status.meaning, name, ReadableUtc(status.signedAt));
    // An invalid signature gets the message after an em dash on the same line.
    if (!status.valid)
        line += QStringLiteral(" \u2014 ") + InvalidSignatureMessage(status);
    return line;
}

}  // namespace calvora
