// calvora-admin export, import and import-access run as child processes: what goes to
// which stream and the exit status a script branches on.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// An exit code of -1 with empty texts is what admin returns when the process does not finish in
// time.
struct Outcome {
    int exitCode = -1;
    QString out, err;
};

Outcome admin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(CALVORA_ADMIN_PATH), args);
    // Standard input is closed at once, so a command that reads it sees end of file instead of
    // waiting.
    p.closeWriteChannel();
    // Two minutes per command; after a timeout the default Outcome's -1 fails any exit-code check.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(ExchangeCommands, ExportEditImportAndRefusedLines)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("g.mdb"));
    ASSERT_EQ(admin({QStringLiteral("demo"), db, QStringLiteral("--gages"), QStringLiteral("20")}).exitCode, 0);
    const QString csv = dir.filePath(QStringLiteral("g.csv"));
    // The demo database holds 20 gages, and the filter keeps ids 1 to 5, as the message's five
    // rows show.
    Outcome r = admin({QStringLiteral("export"), db, QStringLiteral("--table"), QStringLiteral("gagemaster"),
                       QStringLiteral("--filter"), QStringLiteral("gage_id <= 5"), QStringLiteral("--out"), csv,
                       QStringLiteral("--no-bom")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Exported 5 rows of gagemaster to %1\n").arg(csv));

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    EXPECT_TRUE(text.startsWith("gage_id,gagesn,"));
    // A spreadsheet user adds a new gage and one with a bad due date. (Memo texts with
    // line breaks make records of several lines: lines, not records, are counted.)
    const int badLine = int(text.count('\n')) + 2;
    // The leading empty field is gage_id; the import reports that column as ignored because the
    // database assigns it.
    text += ",NEW-1,,TRUE,0,,2027-01-31,12,New caliper,,,,,,,,,\r\n";
    text += ",NEW-2,,TRUE,0,,31/01/2027,12,Bad date,,,,,,,,,\r\n";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();

    const QStringList import = {QStringLiteral("import"), db, QStringLiteral("--table"), QStringLiteral("gagemaster"),
                                QStringLiteral("--in"), csv};
    r = admin(import);
    // Any refused line gives exit status 1 and nothing is written, yet the report still counts the
    // good line as inserted.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.toStdString(), "inserted 1, updated 0, unchanged 5, refused 1\n"
                                   "ignored (the database assigns them): gage_id\n");
    EXPECT_EQ(r.err.toStdString(),
              QStringLiteral("line %1, column duedate: not a date (YYYY-MM-DD)\n"
                             "Nothing was written: the file has refused lines (--skip-bad writes the good ones).\n")
                  .arg(badLine)
                  .toStdString());

    // With --skip-bad, NEW-1 is written and the exit status is 0 even though a line is refused.
    r = admin(import + QStringList{QStringLiteral("--skip-bad")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // After that write NEW-1 matches an existing row, so the dry run counts six unchanged and one
    // refused.
    r = admin(import + QStringList{QStringLiteral("--skip-bad"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("inserted 0, updated 0, unchanged 6, refused 1\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Dry run: nothing was written.\n")));

    // The demo database already exists at the target path, so import-access refuses with exit
    // status 1.
    r = admin({QStringLiteral("import-access"), QStringLiteral(CALVORA_ACCESS_FIXTURES "/V2000_test.mdb"), db});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("exists already"))) << r.err.toStdString();
}

}  // namespace
