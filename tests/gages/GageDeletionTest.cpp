// Deleting gages with their calibrations, one gage row alone, and test points.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "gages/GageDeletion.h"

using namespace calvora;

namespace {

// Each test gets a new fixture, so a fresh database file in its own temporary directory; SetUp
// stops the test if that file cannot be opened.
class Deletion : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok()); }

    // Runs one insert and returns the id the connection reports for that table, read from the same
    // query, so callers can hang child rows on it.
    QVariant insert(const QString &sql, const QVariantList &params, const QString &table)
    {
        QSqlQuery q = connection.execute(sql, params);
        return connection.lastInsertId(table, q);
    }

    // A gage with `calibrations` calibrations, two test points and a result per point
    // and calibration.
    QVariant gage(const QString &serial, int calibrations)
    {
        // The gage row goes first because its test points and calibrations refer to its id.
        const QVariant id = insert(QStringLiteral("INSERT INTO gagemaster (gagesn, frequency) VALUES (?, 12)"), {serial},
                                   QStringLiteral("gagemaster"));
        QVariantList points;
        // Every gage gets the same two points, named low and high.
        for (const char *p : {"low", "high"})
            points << insert(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                             {id, QString::fromLatin1(p)}, QStringLiteral("testpoints"));
        // Calibration c takes its date from c + 1 and gets one result per test point, so a gage
        // with n calibrations leaves 2n result rows; with 2 calibrations that is 4.
        for (int c = 0; c < calibrations; ++c) {
            const QVariant cal = insert(
                QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate) VALUES (?, '2026-01-0%1')").arg(c + 1),
                {id}, QStringLiteral("calibrationheader"));
            for (const QVariant &p : points)
                connection.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id) VALUES (?, ?)"),
                                   {p, cal});
        }
        return id;
    }

    // The id is bound only when given, so the default 1=1 counts the whole table. A select that
    // returns no row gives -1 rather than 0, which no expected count matches.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariant &id = {})
    {
        QSqlQuery q = connection.select(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where),
                                        id.isValid() ? QVariantList{id} : QVariantList{});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Declared before the connection, so it is destroyed after it and the database file outlives
    // the connection using it.
    QTemporaryDir dir;
    GageConnection connection;
    test::FakePrompter prompter;
};

// One gage gets the singular wording; a larger count names the number. Both texts break the line
// with CRLF.
TEST_F(Deletion, QuestionTextsForOneAndMany)
{
    EXPECT_EQ(DeleteGagesQuestion(1), QStringLiteral("Do You Want to Delete This\r\nRecord and all Its Calibrations?"));
    EXPECT_EQ(DeleteGagesQuestion(3), QStringLiteral("Do You Want to Delete These 3\r\nRecords and all Their Calibrations?"));
}

TEST_F(Deletion, SelectedGagesGoWithTheirCalibrationsAfterOneQuestion)
{
    // A has 2 calibrations, B has 1 and C has none; K is not selected and keeps its 1 calibration,
    // 2 points and 2 results.
    const QVariant a = gage(QStringLiteral("A"), 2), b = gage(QStringLiteral("B"), 1), c = gage(QStringLiteral("C"), 0);
    const QVariant kept = gage(QStringLiteral("K"), 1);
    // One queued Yes answers the single question; without it the fake answers No.
    prompter.buttons.push_back(DialogButton::Yes);
    QVariantList order;
    // The callback receives each deleted id, and the return value is the number of gages deleted.
    EXPECT_EQ(DeleteGages(connection, {a, b, c}, prompter, [&](const QVariant &id) { order << id; }), 3);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, DeleteGagesQuestion(3));
    EXPECT_EQ(order, (QVariantList{c, b, a}));  // from the last selected to the first
    // Only K is left: one gage, one calibration and its 2 results (2 points × 1 calibration).
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 1);
    EXPECT_EQ(count(QStringLiteral("calibrationheader")), 1);
    EXPECT_EQ(count(QStringLiteral("testpointresults")), 2);
    // A gage without calibrations takes its test points along too.
    EXPECT_EQ(count(QStringLiteral("testpoints"), QStringLiteral("gage_id = ?"), c), 0);
    EXPECT_EQ(count(QStringLiteral("testpoints"), QStringLiteral("gage_id = ?"), a), 0);
    EXPECT_EQ(count(QStringLiteral("testpoints"), QStringLiteral("gage_id = ?"), kept), 2);
}

TEST_F(Deletion, NothingSelectedNoAnswerAndVanishedGages)
{
    const QVariant a = gage(QStringLiteral("A"), 1);
    // An empty selection only shows a notice, which is the one dialog so far, and deletes nothing.
    EXPECT_EQ(DeleteGages(connection, {}, prompter), 0);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("No Record Selected"));
    EXPECT_EQ(DeleteGages(connection, {a}, prompter), 0);  // the fake answers No
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 1);
    prompter.buttons.push_back(DialogButton::Yes);
    // No gage has id 9999, so it is skipped and only A counts.
    EXPECT_EQ(DeleteGages(connection, {QVariant(9999), a}, prompter), 1);
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 0);
}

TEST_F(Deletion, AnErrorStopsAtThatGageWhichKeepsAllItsRows)
{
    const QVariant a = gage(QStringLiteral("A"), 1), b = gage(QStringLiteral("B"), 1), c = gage(QStringLiteral("C"), 1);
    // The trigger aborts any delete of B's gage row, which makes DeleteGages throw DatabaseError.
    connection.execute(QStringLiteral("CREATE TRIGGER keep_b BEFORE DELETE ON gagemaster WHEN OLD.gagesn = 'B' "
                                      "BEGIN SELECT RAISE(ABORT, 'gage B is protected'); END"));
    prompter.buttons.push_back(DialogButton::Yes);
    // Working from the last selected gage, C is deleted first, B fails, and the call ends before
    // it reaches A.
    EXPECT_THROW(DeleteGages(connection, {a, b, c}, prompter), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("gagemaster"), QStringLiteral("gage_id = ?"), c), 0);  // deleted first, stays deleted
    EXPECT_EQ(count(QStringLiteral("gagemaster"), QStringLiteral("gage_id = ?"), b), 1);
    EXPECT_EQ(count(QStringLiteral("calibrationheader"), QStringLiteral("gage_id = ?"), b), 1);
    EXPECT_EQ(count(QStringLiteral("testpoints"), QStringLiteral("gage_id = ?"), b), 2);
    EXPECT_EQ(count(QStringLiteral("gagemaster"), QStringLiteral("gage_id = ?"), a), 1);  // never reached
}

TEST_F(Deletion, OneRowAloneAndTestPointsWithTheirResults)
{
    const QVariant a = gage(QStringLiteral("A"), 1);
    prompter.buttons.push_back(DialogButton::Yes);
    // Only the gagemaster row goes; A's calibration stays behind.
    EXPECT_TRUE(DeleteGageRowOnly(connection, a, prompter));
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Do You Want to Delete This Record?"));
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 0);
    EXPECT_EQ(count(QStringLiteral("calibrationheader")), 1);

    const QVariant b = gage(QStringLiteral("B"), 2);
    // Picks one of B's two test points.
    QSqlQuery q = connection.select(QStringLiteral("SELECT testpoint_id FROM testpoints WHERE gage_id = ?"), {b});
    ASSERT_TRUE(q.next());
    const QVariant point = q.value(0);
    // No answer is queued, so the fake answers No and nothing is deleted; the dialog's content
    // warns about the results.
    EXPECT_FALSE(DeleteTestPoint(connection, point, prompter));  // No
    EXPECT_EQ(prompter.dialogs.back().content, QStringLiteral("All existing results for this point will be deleted"));
    prompter.buttons.push_back(DialogButton::Yes);
    EXPECT_TRUE(DeleteTestPoint(connection, point, prompter));
    // After Yes the point and its 2 results (one per calibration) are gone, while B's other point
    // stays.
    EXPECT_EQ(count(QStringLiteral("testpoints"), QStringLiteral("testpoint_id = ?"), point), 0);
    EXPECT_EQ(count(QStringLiteral("testpointresults"), QStringLiteral("testpoint_id = ?"), point), 0);
    EXPECT_EQ(count(QStringLiteral("testpoints"), QStringLiteral("gage_id = ?"), b), 1);
}

}  // namespace
