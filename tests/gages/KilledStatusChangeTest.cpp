// A process killed while it changes a gage's status leaves the status and the movement
// log in agreement: replaying the movements from the first status gives the stored one,
// and each movement starts where the one before ended.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "db/GageConnection.h"
#include "db/TraceTables.h"

using namespace calvora;

TEST(KilledStatusChange, NeverLeavesAStatusWithoutItsMovementOrTheReverse)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("gages.db"));
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database).ok());
        EnsureTraceTables(c);
        c.execute(QStringLiteral("INSERT INTO gagemaster (gage_id, gagesn, active, checkedout) VALUES (1, 'K-1', 1, 0)"));
    }
    QRandomGenerator random(20261215);
    int rows = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(STATUS_LOOP_CHILD_PATH), {database});
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(1000, 40000));
        child.kill();  // SIGKILL: no handler, no clean-up
        child.waitForFinished();

        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database, false).ok());
        QSqlQuery q = c.select(QStringLiteral("SELECT oldstatus, newstatus FROM gagemovements ORDER BY movement_id"));
        int status = 0, count = 0;
        while (q.next()) {
            ASSERT_EQ(q.value(0).toInt(), status) << "movement " << count;
            status = q.value(1).toInt();
            ++count;
        }
        QSqlQuery stored = c.select(QStringLiteral("SELECT checkedout FROM gagemaster WHERE gage_id = 1"));
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(stored.value(0).toInt(), status);
        EXPECT_GT(count, rows);  // at least one more change each round
        rows = count;
    }
}
