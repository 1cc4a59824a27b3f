#pragma once
// A fresh embedded gage database (full schema, default layout rows) in a temporary
// folder, with helpers to replace the layout rows and add gages.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "db/Dataset.h"
#include "db/GageConnection.h"

namespace calvora::test {

struct LayoutRowData {
    int order;
    const char *heading;
    const char *field;
    const char *listItems = "";
};

class LayoutDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(connection.openEmbedded(dir.path() + QStringLiteral("/gages.db")).ok());
    }

    // Replaces the rows of a layout table (inserted in the order given, so the table's
    // own order differs from Order whenever the orders are not ascending).
    void setLayout(const QString &table, std::initializer_list<LayoutRowData> rows)
    {
        connection.execute(QStringLiteral("DELETE FROM ") + table);
        for (const LayoutRowData &r : rows)
            connection.execute(QStringLiteral("INSERT INTO %1 (\"Order\", Heading, FieldName, ListItems) VALUES (?, ?, ?, ?)")
                                   .arg(table),
                               {r.order, QString::fromUtf8(r.heading), QString::fromUtf8(r.field),
                                QString::fromUtf8(r.listItems)});
    }

    int addGage(const QString &sn, int status = 0, const QVariant &picture = {}, const QVariant &memo = {})
    {
        connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency, "
                                          "gagedescription, picturelink, gagememo) VALUES (?, 1, ?, '2026-12-01', 12, ?, ?, ?)"),
                           {sn, status, QStringLiteral("Caliper ") + sn, picture, memo});
        QSqlQuery q = connection.select(QStringLiteral("SELECT MAX(gage_id) FROM gagemaster"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<Dataset> openTable(const QString &table)
    {
        auto ds = std::make_unique<Dataset>(&connection);
        ds->setTable(table);
        ds->open();
        return ds;
    }

    QTemporaryDir dir;
    GageConnection connection;
};

}  // namespace calvora::test
