// calvora-admin testpoint set and calibration add --json, run as child processes against
// an embedded database and (with the ODBC fixture) MariaDB and PostgreSQL through file
// DSNs: the verdicts of each reading and calibration, the out-of-tolerance events, the
// stored rows and the due date.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>

#include "calibration/CalibrationSignatures.h"
#include "calibration/MeasurementTables.h"
#include "db/GageConnection.h"
#include "db/Schema.h"

using namespace calvora;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 60 s for the child to finish. A timeout is recorded as a failure but does not stop
// the test: the output read so far is still returned, and the QProcess destructor ends the child.
ToolRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// CALVORA_ADMIN_PATH is a path fixed at build time, so the tool under test is the one built
// alongside this test.
ToolRun admin(const QStringList &args)
{
    return run(QStringLiteral(CALVORA_ADMIN_PATH), args);
}

// One calibration run. rule goes to --rule and each reading to its own --reading, written as
// POINT=FOUND, POINT=FOUND/LEFT or POINT=FOUND@U. verdictLeft is empty when the first reading has
// no as-left value. calibration is the overall verdict, which is also expected in
// calibrationheader.calibrationresult. opensEvent says whether oot_event_id must be non-null.
struct CalibrationCase {
    const char *rule;
    QStringList readings;
    const char *verdictFound;  // of the first reading
    const char *verdictLeft;
    const char *calibration;
    bool opensEvent;
};

// Gage "C-1": "10 mm" at 10.000 within 9.990-10.010, U = 0.002 (TUR 5.0:1); "20 mm" at
// 20.000 with asymmetric limits 19.995-20.020; "look" without limits.
const CalibrationCase kCases[] = {
    {"guard", {"10 mm=10.007"}, "Pass", "", "Pass", false},
    {"guard", {"10 mm=10.009"}, "Pass*", "", "Pass", false},
    {"guard", {"10 mm=10.010"}, "Pass*", "", "Pass", false},
    {"guard", {"10 mm=10.011"}, "Fail*", "", "Fail", true},
    {"guard", {"10 mm=10.013/10.007"}, "Fail", "Pass", "Adjusted", true},
    {"simple", {"10 mm=10.009"}, "Pass", "", "Pass", false},
    {"simple", {"10 mm=10.011"}, "Fail", "", "Fail", true},
    {"guard", {"20 mm=20.017", "look=clean"}, "Pass", "", "Pass", false},
    {"guard", {"20 mm=19.996"}, "Pass*", "", "Pass", false},
    {"guard", {"10 mm=10.000@0.010"}, "Pass*", "", "Pass", false},  // closed acceptance zone
    {"simple", {"10 mm=10.020/10.015", "20 mm=20.000"}, "Fail", "Fail", "Fail", true},
};

// Both the embedded and the server tests share this fixture, and dir gives each test its own
// scratch folder.
class CalibrationCommand : public ::testing::Test {
protected:
    // Fresh tables, the gage and its test points, limits set through the console.
    void prepare(GageConnection &c, const QString &database)
    {
        // Drops every table of both definition lists that already exists, found by its columns
        // being non-empty. A server database kept from an earlier run therefore starts empty
        // before CreateGageSchema runs.
        for (const auto *tables : {&MeasurementTables(), &GageSchema()})
            for (const TableDef &t : *tables)
                if (!c.columnNames(t.name).isEmpty())
                    c.execute(QStringLiteral("DROP TABLE %1").arg(c.dialect().quoteIdentifier(t.name)));
        CreateGageSchema(c);
        // Gage C-1 starts with due date 2026-01-01 and frequency 12. The last check in checkCases
        // expects the due date to become the last calibration date plus 12 months.
        c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, frequency, duedate, checkedout) "
                                 "VALUES ('C-1', ?, 12, ?, 0)"),
                  {true, QDate(2026, 1, 1)});
        // gage_id comes from a subquery on the serial number, so the insert does not depend on how
        // the key was generated. "look" gets no limits below, so it stays a point without limits.
        for (const char *p : {"10 mm", "20 mm", "look"})
            c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) "
                                     "SELECT gage_id, ? FROM gagemaster WHERE gagesn = 'C-1'"),
                      {QString::fromLatin1(p)});
        // Limits are set through the console tool rather than SQL, so testpoint set is exercised
        // too. "20 mm" gets no --unit, which is why its unit field is empty on the certificate.
        for (const QStringList &set :
             {QStringList{"10 mm", "--nominal", "10.000", "--lower", "9.990", "--upper", "10.010", "--unit", "mm",
                          "--uncertainty", "0.002"},
              QStringList{"20 mm", "--nominal", "20.000", "--lower", "19.995", "--upper", "20.020", "--uncertainty",
                          "0.002"}}) {
            // A failing ASSERT here leaves prepare only, not the test that called it.
            const ToolRun r = admin(QStringList{"testpoint", "set", database, "--gage", "C-1"} + set);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    // Runs each case as its own calibration on the next day and checks the JSON answer and the
    // stored header row. Afterwards it checks the count of open out-of-tolerance events, the typed
    // 10 mm results in order, and the new due date.
    void checkCases(GageConnection &c, const QString &database)
    {
        int events = 0;
        // The date is advanced before use, so the first case is dated 2026-12-02 and the eleventh
        // 2026-12-12. That last value is left in date for the due-date check.
        QDate date(2026, 12, 1);
        for (const CalibrationCase &k : kCases) {
            // Example trace text: "guard 10 mm=10.013/10.007".
            const QString trace = QStringLiteral("%1 %2").arg(QLatin1String(k.rule), k.readings.join(QLatin1Char(' ')));
            SCOPED_TRACE(trace.toStdString());
            date = date.addDays(1);
            QStringList args{"calibration", "add", database, "--gage", "C-1", "--date", date.toString(Qt::ISODate),
                             "--by", "Bench 3", "--rule", QLatin1String(k.rule), "--json"};
            for (const QString &reading : k.readings)
                args << QStringLiteral("--reading") << reading;
            const ToolRun r = admin(args);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            // Output that is not JSON gives a null document, whose object() is empty, so the
            // ASSERT below catches it.
            const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
            ASSERT_FALSE(o.isEmpty()) << r.out.toStdString();
            // The test point is the text before the first '=', e.g. "10 mm=10.013/10.007" gives
            // "10 mm". Only this first reading's verdicts are checked.
            const QString point = k.readings.front().section(QLatin1Char('='), 0, 0);
            // If no entry matches, first stays empty and its values read as empty strings. The
            // verdict_found check then fails, since no case expects an empty string there.
            QJsonObject first;
            for (const QJsonValue v : o.value(QStringLiteral("test_points")).toArray())
                if (v.toObject().value(QStringLiteral("test_point")).toString() == point)
                    first = v.toObject();
            EXPECT_EQ(first.value(QStringLiteral("verdict_found")).toString(), QLatin1String(k.verdictFound));
            EXPECT_EQ(first.value(QStringLiteral("verdict_left")).toString(), QLatin1String(k.verdictLeft));
            EXPECT_EQ(o.value(QStringLiteral("verdict")).toString(), QLatin1String(k.calibration));
            // A missing key reads as Undefined, which isNull() does not report. The tool must
            // therefore emit an explicit null when no event opens, or the case counts as opening
            // one.
            EXPECT_EQ(!o.value(QStringLiteral("oot_event_id")).isNull(), k.opensEvent);
            // The bool adds 0 or 1; with kCases this ends at 4.
            events += k.opensEvent;
            const qlonglong id = o.value(QStringLiteral("calibration_id")).toInteger();
            // The stored header must agree with the JSON verdict and keep the --by text.
            QSqlQuery h = c.select(QStringLiteral("SELECT calibrationresult, calibratedby FROM calibrationheader "
                                                  "WHERE calibration_id = ?"),
                                   {id});
            ASSERT_TRUE(h.next());
            EXPECT_EQ(h.value(0).toString(), QLatin1String(k.calibration));
            EXPECT_EQ(h.value(1).toString(), QStringLiteral("Bench 3"));
            // The expected 5.0:1 equals the 0.020 tolerance width over twice U = 0.002. A reading
            // that brings its own uncertainty after '@' is left out of this check.
            if (point == QLatin1String("10 mm") && !k.readings.front().contains(QLatin1Char('@')))
                EXPECT_EQ(first.value(QStringLiteral("tur")).toString(), QStringLiteral("5.0:1"));
        }
        // Only events still open are counted, and this must match the cases flagged opensEvent.
        QSqlQuery n = c.select(QStringLiteral("SELECT count(*) FROM ootevents WHERE closed_at IS NULL"));
        ASSERT_TRUE(n.next());
        EXPECT_EQ(n.value(0).toInt(), events);
        // The result column keeps the reading as typed: as left, else as found.
        QSqlQuery results = c.select(QStringLiteral(
            "SELECT r.result FROM testpointresults r JOIN testpoints t ON t.testpoint_id = r.testpoint_id "
            "WHERE t.test_point = '10 mm' AND r.result <> '' ORDER BY r.calibration_id"));
        // Nine 10 mm rows are expected, ordered by calibration. Case 5 stores its as-left 10.007,
        // case 10 stores 10.000 without its "@0.010", and case 11 stores its as-left 10.015. Rows
        // with an empty result are excluded by the query.
        QStringList typed;
        while (results.next())
            typed << results.value(0).toString();
        EXPECT_EQ(typed, (QStringList{"10.007", "10.009", "10.010", "10.011", "10.007", "10.009", "10.011", "10.000",
                                      "10.015"}));
        QSqlQuery due = c.select(QStringLiteral("SELECT duedate FROM gagemaster WHERE gagesn = 'C-1'"));
        ASSERT_TRUE(due.next());
        // fromDatabase turns each dialect's date value into a QDate. The expected value is
        // 2026-12-12 plus 12 months, i.e. 2027-12-12.
        EXPECT_EQ(c.dialect().fromDatabase(due.value(0), FieldType::Date).toDate(), date.addMonths(12));
    }

    // Removed with the fixture, together with Gages.mdb and any certificate.csv written into it.
    QTemporaryDir dir;
};

TEST_F(CalibrationCommand, EmbeddedDatabase)
{
    const QString database = dir.filePath(QStringLiteral("Gages.mdb"));
    GageConnection c;
    // The same path goes to the child tool, so the tool and this connection work on one file while
    // c stays open.
    ASSERT_TRUE(c.openEmbedded(database, true).ok());
    prepare(c, database);
    checkCases(c, database);
}

// The starter certificate of the last calibration (Fail: as left 10.015 beyond the
// limits) lists limits, readings, verdicts and TUR per test point and states the rule.
TEST_F(CalibrationCommand, CertificateShowsReadingsVerdictsAndTheRule)
{
    const QString database = dir.filePath(QStringLiteral("Gages.mdb"));
    {
        // c is destroyed at the closing brace, before calvora-report opens the same file.
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database, true).ok());
        prepare(c, database);
        checkCases(c, database);
    }
    const QString csv = dir.filePath(QStringLiteral("certificate.csv"));
    // Renders the calibration certificate for C-1 from the starter template into a CSV file.
    const ToolRun r = run(QStringLiteral(CALVORA_REPORT_PATH),
                          {"render", "--database", database, "--template",
                           QStringLiteral(CALVORA_STARTER_REPORTS "/CalibrationCertificate.fr3"), "--report",
                           "calibration", "--gage", "C-1", "--out", csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Rows are semicolon-separated and only checked by containment, so their order and the other
    // lines are free. The last calibration (simple rule, 10 mm=10.020/10.015, 20 mm=20.000) fills
    // the first two rows. 6.2:1 for "20 mm" matches a 0.025 width over 0.004. "look" has neither
    // limits nor a reading, so every field is empty.
    for (const char *line : {"10 mm;mm;10.000;9.990;10.010;10.020;Fail;10.015;Fail;0.002;5.0:1;10.015",
                             "20 mm;;20.000;19.995;20.020;20.000;Pass;;;0.002;6.2:1;20.000", "look;;;;;;;;;;;"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // The last calibration used --rule simple, so its wording must appear.
    EXPECT_TRUE(text.contains(QStringLiteral("Simple acceptance: a reading within the limits"))) << text.toStdString();
}

// The certificate prints the calibration's electronic signatures, and a signature the
// content no longer matches as no longer valid.
TEST_F(CalibrationCommand, CertificatePrintsSignaturesAndTheirValidity)
{
    const QString database = dir.filePath(QStringLiteral("Gages.mdb"));
    const QString csv = dir.filePath(QStringLiteral("certificate.csv"));
    // Uses EXPECT rather than ASSERT because a gtest ASSERT cannot sit in a lambda that returns a
    // value. An unreadable file yields an empty string, which makes the later contains checks
    // fail.
    auto render = [&] {
        const ToolRun r = run(QStringLiteral(CALVORA_REPORT_PATH),
                              {"render", "--database", database, "--template",
                               QStringLiteral(CALVORA_STARTER_REPORTS "/CalibrationCertificate.fr3"), "--report",
                               "calibration", "--gage", "C-1", "--out", csv});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QFile file(csv);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    GageConnection c;
    ASSERT_TRUE(c.openEmbedded(database, true).ok());
    prepare(c, database);
    checkCases(c, database);
    // The highest id is the last case added: the simple-rule 10.020/10.015 calibration.
    QSqlQuery last = c.select(QStringLiteral("SELECT MAX(calibration_id) FROM calibrationheader"));
    ASSERT_TRUE(last.next());
    const QVariant calibration = last.value(0);
    const QDateTime at(QDate(2026, 12, 11), QTime(7, 30), Qt::UTC);
    // The argument holds the calibration id, the signer's login and full name, the meaning, and
    // the time. The fixed UTC time appears verbatim in the expected line below.
    ASSERT_EQ(SignCalibration(c, {calibration, "kim", "Kim Lee", "Approved", at}), SignResult::Signed);

    QString text = render();
    EXPECT_TRUE(text.contains(QStringLiteral("Electronic signatures"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Approved by Kim Lee (kim) on 2026-12-11 07:30:00 UTC"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("no longer valid")));

    // Changes the signed calibration's stored as-left reading from 10.015 to 10.014. The rendered
    // certificate must then report the signature as invalid.
    c.execute(QStringLiteral("UPDATE testpointresults SET result = '10.014' WHERE calibration_id = ? AND result = '10.015'"),
              {calibration});
    text = render();
    EXPECT_TRUE(text.contains(QStringLiteral("Signature no longer valid: the calibration was changed"))) << text.toStdString();
}

// Data errors end with status 1, unlike the usage errors checked elsewhere with status 2. The
// cases are an unknown gage, an unknown point, a comma as the decimal sign, and a non-numeric
// uncertainty after '@'.
TEST_F(CalibrationCommand, DataErrorsStoreNothing)
{
    const QString database = dir.filePath(QStringLiteral("Gages.mdb"));
    GageConnection c;
    ASSERT_TRUE(c.openEmbedded(database, true).ok());
    prepare(c, database);
    // base has no --gage, so each refusal supplies its own.
    const QStringList base{"calibration", "add", database, "--date", "2026-12-10", "--by", "Ann"};
    const struct {
        QStringList args;
        const char *message;
    } kRefusals[] = {
        {{"--gage", "X-9", "--reading", "10 mm=10"}, "No gage has the serial number X-9"},
        {{"--gage", "C-1", "--reading", "30 mm=30"}, "no test point \"30 mm\""},
        {{"--gage", "C-1", "--reading", "10 mm=10,001"}, "Test point \"10 mm\""},
        {{"--gage", "C-1", "--reading", "10 mm=10.001@much"}, "Test point \"10 mm\""},
    };
    for (const auto &k : kRefusals) {
        const ToolRun r = admin(base + k.args);
        EXPECT_EQ(r.exitCode, 1) << k.message;
        EXPECT_TRUE(r.err.contains(QLatin1String(k.message))) << r.err.toStdString();
    }
    // prepare adds no calibration, so any header row here would come from a refused run.
    QSqlQuery q = c.select(QStringLiteral("SELECT count(*) FROM calibrationheader"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // "30 mm" was never inserted, so setting limits must fail rather than create the point.
    const ToolRun missing = admin({"testpoint", "set", database, "--gage", "C-1", "30 mm", "--nominal", "1", "--lower",
                                   "0", "--upper", "2"});
    EXPECT_EQ(missing.exitCode, 1);
}

// Each parameter is the file name of a DSN inside the fixture folder.
class CalibrationCommandOnServer : public CalibrationCommand, public ::testing::WithParamInterface<const char *> {};

// Needs the ODBC fixture (CALVORA_ODBC_ENV).
TEST_P(CalibrationCommandOnServer, ThroughAFileDsn)
{
    const QString env = qEnvironmentVariable("CALVORA_ODBC_ENV");
    if (env.isEmpty())
        GTEST_SKIP() << "CALVORA_ODBC_ENV is not set: run through ctest, which starts the servers";
    // These are set in this process, and the QProcess children inherit this environment by
    // default. The admin tool therefore finds the same ODBC configuration as GageConnection.
    qputenv("ODBCSYSINI", env.toLocal8Bit());
    qputenv("ODBCINI", (env + QStringLiteral("/odbc.ini")).toLocal8Bit());
    // The DSN file path stands in for the database path, both for this connection and for every
    // tool call.
    const QString dsn = env + QLatin1Char('/') + QLatin1String(GetParam());
    GageConnection c;
    const ConnectResult r = c.openFileDsn(dsn);
    // On failure, both parts of ConnectResult are printed to show why the server could not be
    // reached.
    ASSERT_TRUE(r.ok()) << r.instruction.toStdString() << ": " << r.content.toStdString();
    prepare(c, dsn);
    checkCases(c, dsn);
}

INSTANTIATE_TEST_SUITE_P(Servers, CalibrationCommandOnServer, ::testing::Values("mariadb.dsn", "postgres.dsn"),
                         [](const auto &info) {
                             // "mariadb.dsn" becomes "mariadb", because gtest parameter names may
                             // hold only letters, digits and underscores.
                             return QString::fromLatin1(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

}  // namespace

int main(int argc, char **argv)
{
    // A QCoreApplication exists for the whole run, as Qt SQL expects one before a database
    // connection is opened.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
