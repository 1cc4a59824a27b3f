#pragma once
// An embedded database with the audit trail attached, and the trail's rows as short
// lines ("table key action field old>new") to compare against.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "audit/AuditTrail.h"
#include "calibration/MeasurementTables.h"
#include "db/GageConnection.h"

namespace calvora::test {

class AuditedDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
        EnsureMeasurementTables(connection);
        trail = AuditTrail::attach(connection, {QStringLiteral("alice"), QStringLiteral("bench-7"), QStringLiteral("tests")});
    }

    QVariant insert(const QString &sql, const QVariantList &params, const QString &table)
    {
        QSqlQuery q = connection.execute(sql, params);
        return connection.lastInsertId(table, q);
    }

    qint64 lastAuditId()
    {
        QSqlQuery q = connection.select(QStringLiteral("SELECT max(audit_id) FROM audittrail"));
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    // The entries after audit_id `after`, one line each: "table key action field old>new",
    // an empty value shown as "-".
    QStringList entriesAfter(qint64 after, bool withOwner = false)
    {
        QSqlQuery q = connection.select(
            QStringLiteral("SELECT tablename, rowkey, action, fieldname, oldvalue, newvalue, gage_id, calibration_id "
                           "FROM audittrail WHERE audit_id > ? ORDER BY audit_id"),
            {after});
        QStringList lines;
        auto shown = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        while (q.next()) {
            QString line = QStringLiteral("%1 %2 %3 %4 %5>%6")
                               .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), shown(q.value(4)), shown(q.value(5)));
            if (withOwner)
                line += QStringLiteral(" g%1 c%2").arg(shown(q.value(6)), shown(q.value(7)));
            lines << line;
        }
        return lines;
    }

    QTemporaryDir dir;
    GageConnection connection;
    std::shared_ptr<AuditTrail> trail;
};

}  // namespace calvora::test
