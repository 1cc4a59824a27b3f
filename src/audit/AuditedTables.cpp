/*
 * Lists the tables whose changes the audit trail records and turns column values into the text the
 * trail stores. AuditedTables builds the list once, and FindAuditedTable looks names up in it; its
 * pointers stay valid for the whole program because the list is a static that never changes.
 * AuditValueText brings each driver value to one text form per field type, with two local helpers
 * for dates and times. AuditColumnText applies it and then hashes the columns a table marks
 * hidden.
 */
#include "audit/AuditedTables.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "db/FieldValue.h"

namespace calvora {

const std::vector<AuditedTable> &AuditedTables()
{
    // Builds an entry with no hidden columns; an empty gage, calibration or test point column name
    // means the table has no such column.
    auto t = [](const char *name, QStringList keys, const char *gage = "", const char *cal = "", const char *tp = "") {
        return AuditedTable{QString::fromLatin1(name), std::move(keys), QString::fromLatin1(gage),
                            QString::fromLatin1(cal), QString::fromLatin1(tp), {}};
    };
    // Initialised once, on the first call, even with concurrent callers. Only the users entry is
    // spelled out, since it alone lists a hidden column.
    static const std::vector<AuditedTable> tables = {
        t("gagemaster", {"gage_id"}, "gage_id"),
        t("testpoints", {"testpoint_id"}, "gage_id"),
        t("calibrationheader", {"calibration_id"}, "gage_id", "calibration_id"),
        t("testpointresults", {"testpointresults_id"}, "", "calibration_id"),
        t("testpointreadings", {"reading_id"}, "", "calibration_id"),
        t("testpointlimits", {"testpoint_id"}, "", "", "testpoint_id"),
        t("gagedecisionrules", {"gage_id"}, "gage_id"),
        t("calibrationdecisions", {"calibration_id"}, "", "calibration_id"),
        t("ootevents", {"oot_id"}, "gage_id", "calibration_id"),
        t("calibrationstandards", {"calibrationstandard_id"}, "", "calibration_id"),
        t("gagemovements", {"movement_id"}, "gage_id"),
        t("referencestandards", {"gage_id"}, "gage_id"),
        t("calibrationoverrides", {"calibration_id"}, "", "calibration_id"),
        {QStringLiteral("users"), {QStringLiteral("loginname")}, {}, {}, {}, {QStringLiteral("password")}},
        t("groups", {"groupname"}),
        t("groupmembers", {"GroupName", "username"}),
        t("groupaccess", {"groupname", "permission"}),
        t("useraccess", {"username", "permission"}),
        t("permissions", {"permission"}),
    };
    return tables;
}

// A linear scan that returns the first entry whose name matches without regard to case, so
// "GageMaster" finds gagemaster.
const AuditedTable *FindAuditedTable(const QString &table)
{
    for (const AuditedTable &t : AuditedTables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {

// Native date-times pass through and dates become midnight; anything else is read as text. Spaces
// become 'T' so "yyyy-MM-dd HH:mm:ss" parses as ISO, and the first 19 characters drop fractional
// seconds or a zone suffix. If that fails, the first 10 characters are tried as a date; an invalid
// result makes the caller keep the raw text.
QDateTime asDateTime(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    QDateTime dt = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!dt.isValid())
        dt = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
    return dt;
}

QString timeText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QTime)
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    const QString text = value.toString().trimmed();
    // Without a 'T', indexOf gives -1, the offset is 0 and the whole text is kept; otherwise only
    // what follows the first 'T'. Cutting to 8 characters drops milliseconds: "T10:30:00.500"
    // gives "10:30:00".
    const QTime t = QTime::fromString(text.right(text.size() - std::max<qsizetype>(0, text.indexOf(QLatin1Char('T')) + 1)).left(8),
                                      QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : text;
}

}  // namespace

QVariant AuditValueText(const QVariant &value, FieldType type)
{
    // Null and empty text both become an invalid QVariant, so a cleared column and an unset one
    // record alike.
    if (IsNullValue(value))
        return {};
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
        return {};
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer: {
        bool ok = false;
        // Integral values go out in decimal; a value that only converts as a double, such as the
        // text "3.0", goes out with 15 significant digits as "3".
        const qlonglong n = value.toLongLong(&ok);
        if (ok)
            return QString::number(n);
        const double d = value.toDouble(&ok);
        return ok ? QString::number(d, 'g', 15) : value.toString();
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QString::number(d, 'g', 15) : value.toString();
    }
    case FieldType::Boolean: {
        // Anything but these words counts by its number: "-1" gives "1", and text that is no
        // number converts to 0 and gives "0".
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes"))
            return QStringLiteral("1");
        if (text == QLatin1String("false") || text == QLatin1String("no"))
            return QStringLiteral("0");
        return value.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
    case FieldType::Date: {
        const QDateTime dt = asDateTime(value);
        return dt.isValid() ? dt.date().toString(Qt::ISODate) : value.toString();
    }
    case FieldType::Time: return timeText(value);
    case FieldType::DateTime: {
        const QDateTime dt = asDateTime(value);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : value.toString();
    }
    case FieldType::Blob:
        return QStringLiteral("sha256:")
               + QString::fromLatin1(QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha256).toHex());
    case FieldType::Text:
    case FieldType::Memo: break;
    }
    return value.toString();
}

QVariant AuditColumnText(const AuditedTable &table, const QString &column, const QVariant &value, FieldType type)
{
    const QVariant text = AuditValueText(value, type);
    // A null result stays null even for a hidden column, so clearing a password shows as null.
    // Hashing the normalised text gives equal values equal hashes, whatever type the driver
    // returned.
    if (text.isNull() || !table.hiddenColumns.contains(column, Qt::CaseInsensitive))
        return text;
    return QStringLiteral("sha256:")
           + QString::fromLatin1(QCryptographicHash::hash(text.toString().toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace calvora
