// The console tools record their changes: each calvora-admin command and a
// calvora-basic --database script, under --user or the system user, with the program's
// name; calvora-admin audit verify answers 0, or 1 naming what it found.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "audit/AuditContext.h"
#include "db/GageConnection.h"

using namespace calvora;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program with the arguments, waits up to 60000 ms for it to end, and returns its exit
// code and both output streams decoded as UTF-8. A timeout fails the test through EXPECT but still
// returns whatever was read.
ToolRun run(const char *program, const QStringList &args)
{
    QProcess p;
    p.start(QString::fromUtf8(program), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class Tools : public ::testing::Test {
protected:
    // A new database with gage 1 "G-1" and its test point "10 mm", from before the trail.
    void SetUp() override
    {
        // The admin tool's init creates the schema. The two rows then go in through a plain
        // connection, and gage 1 and test point 1 rely on the fresh tables numbering from 1.
        db = dir.filePath(QStringLiteral("gages.db"));
        ASSERT_EQ(run(CALVORA_ADMIN_PATH, {QStringLiteral("init"), db}).exitCode, 0);
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(db, false).ok());
        c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, frequency, active, gagelocation) VALUES ('G-1', '', 12, 1, 'Store')"));
        c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, '10 mm')"));
    }

    // Writes the content to a file in the test's temporary directory and returns its full path.
    // The file is closed when f goes out of scope, before any tool reads it.
    QString file(const QString &name, const QByteArray &content)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    // The rows the trail holds: "table key action user program", each once.
    std::set<std::string> rows()
    {
        GageConnection c;
        EXPECT_TRUE(c.openEmbedded(db, false).ok());
        QSqlQuery q = c.select(QStringLiteral("SELECT tablename, rowkey, action, username, program FROM audittrail"));
        // Each field of a row writes its own entry with the same table, key, action, user and
        // program. The set turns those entries into one line and ignores their order.
        std::set<std::string> seen;
        while (q.next())
            seen.insert(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toString())
                            .toStdString());
        return seen;
    }

    void sql(const QString &statement)
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(db, false).ok());
        c.execute(statement);
    }

    QTemporaryDir dir;
    QString db;
};

struct ToolCase {
    const char *name;
    const char *program;
    std::function<QStringList(Tools &, const QString &db)> args;
    std::set<std::string> rows;  // "%u" stands for the system user
};

// Makes the protected file helper public, so the case lambdas, which receive a Tools reference,
// can call it after a cast.
class EachTool : public Tools, public ::testing::WithParamInterface<ToolCase> {
public:
    using Tools::file;
};

const ToolCase kTools[] = {
    {"TestPointSetUnderUser", CALVORA_ADMIN_PATH,
     [](Tools &, const QString &db) {
         // The set command writes limits for the test point named "10 mm" of gage G-1. This is
         // expected as one insert into testpointlimits with key 1.
         return QStringList{"--user", "bob", "testpoint", "set", db, "--gage", "G-1", "10 mm", "--nominal", "10",
                            "--lower", "9.99", "--upper", "10.01"};
     },
     {"testpointlimits 1 insert bob calvora-admin"}},
    {"CalibrationAdd", CALVORA_ADMIN_PATH,
     [](Tools &, const QString &db) {
         return QStringList{"--user", "bob", "calibration", "add", db, "--gage", "G-1", "--date", "2026-12-01",
                            "--by", "Ann", "--reading", "10 mm=ok"};
     },
     {"calibrationheader 1 insert bob calvora-admin", "gagemaster 1 update bob calvora-admin",
      "testpointresults 1 insert bob calvora-admin"}},
    {"FieldAddUnderTheSystemUser", CALVORA_ADMIN_PATH,
     [](Tools &, const QString &db) { return QStringList{"field", "add", db, "--table", "gagemaster", "extra", "Integer"}; },
     {"gagemaster  insert %u calvora-admin"}},
    {"Import", CALVORA_ADMIN_PATH,
     [](Tools &t, const QString &db) {
         // The cast is valid because the test body passes *this, which is an EachTool. The CSV has
         // a header row, then G-1, which already exists, and G-2, which is new.
         const QString csv = static_cast<EachTool &>(t).file(QStringLiteral("in.csv"),
                                                             "gagesn,suffix,gagelocation\nG-1,,Lab\nG-2,,Shop\n");
         // G-1 is expected as an update of row 1 and G-2 as an insert of row 2.
         return QStringList{"--user", "bob", "import", db, "--table", "gagemaster", "--in", csv};
     },
     {"gagemaster 1 update bob calvora-admin", "gagemaster 2 insert bob calvora-admin"}},
    {"ScriptOnTheDatabase", CALVORA_BASIC_PATH,
     [](Tools &t, const QString &db) {
         // The script finds G-1 by serial and sets its location. The change is expected under the
         // --user name, with calvora-basic as the program.
         const QString script = static_cast<EachTool &>(t).file(
             QStringLiteral("move.bas"), "r = locaterow(\"gagesn\", \"G-1\", 0)\nr = setfield(\"gagelocation\", \"Lab\")\n");
         return QStringList{"--database", db, "--user", "carol", script};
     },
     {"gagemaster 1 update carol calvora-basic"}},
};

TEST_P(EachTool, RecordsItsChangesUnderItsUserAndName)
{
    const ToolRun r = run(GetParam().program, GetParam().args(*this, db));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    std::set<std::string> expected;
    for (std::string row : GetParam().rows) {
        // Only the first "%u" in a line is replaced, which is enough because each expected line
        // holds at most one. The field-add row has an empty key, hence the two spaces before
        // "insert".
        if (const size_t at = row.find("%u"); at != std::string::npos)
            row.replace(at, 2, SystemUserName().toStdString());
        expected.insert(row);
    }
    EXPECT_EQ(rows(), expected);
}

// Names each instance after its case, so a failure points to the tool command.
INSTANTIATE_TEST_SUITE_P(Audit, EachTool, ::testing::ValuesIn(kTools),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Tools, VerifyAnswersOkThenNamesATamperedEntryAndAFieldChangedOutside)
{
    // Setting limits through the tool gives the trail entries for testpointlimits row 1, which the
    // verify runs below compare against.
    ASSERT_EQ(run(CALVORA_ADMIN_PATH, {"--user", "bob", "testpoint", "set", db, "--gage", "G-1", "10 mm", "--nominal", "10",
                                       "--lower", "9.99", "--upper", "10.01"})
                  .exitCode,
              0);
    ToolRun r = run(CALVORA_ADMIN_PATH, {"audit", "verify", db});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("chain ok: "))) << r.out.toStdString();

    // Changing unit with plain SQL leaves the chain intact but makes the stored value differ from
    // the audited one, which never had a unit. So verify exits 1 and lists the field.
    sql(QStringLiteral("UPDATE testpointlimits SET unit = 'in'"));
    r = run(CALVORA_ADMIN_PATH, {"audit", "verify", db});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QLatin1String("testpointlimits 1 unit: audited (empty), now in"))) << r.out.toStdString();

    // Editing an entry's value directly breaks that entry's hash. Without a multiline option, ^
    // matches only the start of the whole output, so the broken-chain line must come first.
    sql(QStringLiteral("UPDATE audittrail SET newvalue = '11' WHERE fieldname = 'nominal'"));
    r = run(CALVORA_ADMIN_PATH, {"audit", "verify", db});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("^chain broken at audit_id \\d+: its content"))))
        << r.out.toStdString();
}

}  // namespace
