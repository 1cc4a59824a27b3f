/*
 * Computes an audit entry's chain hash. Every column except audit_id and rowhash is fed into one
 * SHA-256 in table order, each as a length-prefixed field or a null mark.
 */
#include "audit/AuditEntry.h"

#include <QCryptographicHash>

namespace calvora {

namespace {

void addText(QCryptographicHash &hash, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // "abc" is written as "+3:abc", and an empty text as "+0:", which differs from null.
    hash.addData(QByteArray("+") + QByteArray::number(bytes.size()) + ':');
    hash.addData(bytes);
}

void addValue(QCryptographicHash &hash, const QVariant &value)
{
    // Null and invalid variants both become "-", so a null value never hashes like an empty text.
    if (!value.isValid() || value.isNull())
        hash.addData(QByteArrayView("-"));
    else
        addText(hash, value.toString());
}

}  // namespace

QString AuditEntryHash(const AuditEntry &e)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString *text : {&e.changedAt, &e.userName, &e.workstation, &e.program, &e.tableName, &e.rowKey})
        addText(hash, *text);
    addValue(hash, e.gageId);
    addValue(hash, e.calibrationId);
    addText(hash, e.action);
    addText(hash, e.fieldName);
    addValue(hash, e.oldValue);
    addValue(hash, e.newValue);
    addValue(hash, e.reason);
    addText(hash, e.prevHash);
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace calvora
