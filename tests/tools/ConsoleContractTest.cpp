// What every console tool answers the same way, run as child processes: --help on
// standard output with exit status 0 (also per subcommand), --version with the version,
// usage errors on standard error with exit status 2, and no Qt session noise.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// exitCode stays -1 on timeout or crash; a timeout also leaves out and err empty.
struct Outcome {
    int exitCode = -1;
    QString out, err;
};

// Runs the tool with the given environment, which defaults to this process's own.
Outcome run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Closing stdin lets a tool that reads input see its end instead of waiting out the 60 s
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {};
    // A crash gives -1 even though QProcess reports some exit code, so crashes can never match an
    // expected 0 or 2.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The build's binary folder, with a trailing '/' so a tool name can be appended directly.
const QString kBin = QStringLiteral(CALVORA_BIN_DIR) + QLatin1Char('/');
const QStringList kTools = {QStringLiteral("Shrinkwell"), QStringLiteral("calvora-admin"), QStringLiteral("calvora-basic"),
                            QStringLiteral("calvora-basic-db"), QStringLiteral("calvora-report")};

// Each tool is run twice, with --help and with --version. Both must print only to standard output
// and exit with 0.
TEST(ConsoleContract, EveryToolAnswersHelpAndVersionOnStandardOutput)
{
    for (const QString &tool : kTools) {
        const Outcome help = run(kBin + tool, {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << tool.toStdString();
        // calvora-basic-db is what calvora-basic --database runs, and shows its usage.
        const QString usedAs = tool == QLatin1String("calvora-basic-db") ? QStringLiteral("calvora-basic") : tool;
        // The help text must start with "usage: " and the tool's name.
        EXPECT_TRUE(help.out.startsWith(QLatin1String("usage: ") + usedAs)) << tool.toStdString() << help.out.toStdString();
        EXPECT_TRUE(help.err.isEmpty()) << tool.toStdString() << help.err.toStdString();

        const Outcome version = run(kBin + tool, {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0) << tool.toStdString();
        // Accepts exactly one line, e.g. "calvora-admin 1.2.3\n" or "calvora-admin 1.2.3 (git
        // 1a2b3c)\n". escape() keeps characters in the tool name from acting as regex syntax.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1 \\d+\\.\\d+\\.\\d+( \\(git [0-9a-f]+\\))?\\n$")
                                           .arg(QRegularExpression::escape(tool)))
                        .match(version.out)
                        .hasMatch())
            << version.out.toStdString();
        EXPECT_TRUE(version.err.isEmpty()) << tool.toStdString();
    }
}

// Each case names a fragment that only the subcommand's own help contains. The command must exit
// with 0 and leave standard error empty.
TEST(ConsoleContract, SubcommandsAnswerTheirOwnHelp)
{
    // calibration appears twice, checking two different options in its help. The --data-folder
    // case shows that an option before the subcommand does not stop its help from printing.
    const struct {
        const char *tool;
        QStringList args;
        const char *names;
    } kCases[] = {
        {"calvora-admin", {"init", "--help"}, "calvora-admin init DBFILE"},
        {"calvora-admin", {"demo", "--help"}, "--gages N"},
        {"calvora-admin", {"check", "--help"}, "calvora-admin check DBFILE"},
        {"calvora-admin", {"field", "--help"}, "field drop DBFILE"},
        {"calvora-admin", {"clean", "--help"}, "calvora-admin clean DBFILE"},
        {"calvora-admin", {"user", "--help"}, "user passwd NAME"},
        {"calvora-admin", {"--data-folder", "/nowhere", "user", "--help"}, "user passwd NAME"},
        {"calvora-admin", {"group", "--help"}, "group add NAME"},
        {"calvora-admin", {"export", "--help"}, "--out FILE.csv|.xlsx [--no-bom]"},
        {"calvora-admin", {"import", "--help"}, "[--dry-run] [--skip-bad]"},
        {"calvora-admin", {"import-access", "--help"}, "import-access SOURCE.mdb|.accdb TARGET.mdb"},
        {"calvora-admin", {"calibration", "--help"}, "--reading TEXT"},
        {"calvora-admin", {"testpoint", "--help"}, "--uncertainty U"},
        {"calvora-admin", {"passwords", "--help"}, "--storage argon2id|legacy"},
        {"calvora-admin", {"standard", "--help"}, "standard mark|unmark DBFILE"},
        {"calvora-admin", {"calibration", "--help"}, "--override-reason T"},
        {"calvora-admin", {"audit", "--help"}, "calvora-admin audit verify DBFILE|DSNFILE"},
        {"calvora-report", {"label", "--help"}, "--tape-mm W"},
        {"calvora-report", {"render", "--help"}, "--max-pages N"},
        {"calvora-report", {"trace", "--help"}, "--from YYYY-MM-DD"},
    };
    for (const auto &k : kCases) {
        const Outcome r = run(kBin + QString::fromUtf8(k.tool), k.args);
        // A label for failure messages, e.g. "calvora-admin init --help".
        const std::string what = k.tool + (QLatin1Char(' ') + k.args.join(QLatin1Char(' '))).toStdString();
        EXPECT_EQ(r.exitCode, 0) << what;
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(k.names))) << what << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << what << "\n" << r.err.toStdString();
    }
}

// Covers missing arguments, unknown subcommands, options without values, and values that cannot be
// parsed. Examples are "soon" as a date, a reading with no '=', "strict" as a rule, "one" as a
// nominal and "md5" as a storage. Each must exit with 2, print nothing on standard output, and
// show usage on standard error.
TEST(ConsoleContract, UsageErrorsGoToStandardErrorWithStatusTwo)
{
    const struct {
        const char *tool;
        QStringList args;
    } kCases[] = {
        {"calvora-admin", {}},
        {"calvora-admin", {"bogus", "x.db"}},
        {"calvora-admin", {"field", "add"}},
        {"calvora-admin", {"audit", "verify"}},
        {"calvora-admin", {"audit", "check", "x.db"}},
        {"calvora-admin", {"demo", "x.db", "--gages"}},
        {"calvora-admin", {"export", "x.db", "--table", "gagemaster"}},
        {"calvora-admin", {"export", "x.db", "--out", "x.csv", "--bogus"}},
        {"calvora-admin", {"import", "x.db", "--in", "x.csv"}},
        {"calvora-admin", {"import", "x.db", "--table", "users", "--in", "x.csv"}},
        {"calvora-admin", {"import-access", "a.mdb"}},
        {"calvora-admin", {"import-access", "a.mdb", "b.mdb", "--tables"}},
        {"calvora-admin", {"calibration", "add", "x.db", "--gage", "G", "--date", "soon", "--by", "Ann"}},
        {"calvora-admin", {"calibration", "add", "x.db", "--gage", "G", "--date", "2026-12-10", "--by", "Ann",
                           "--reading", "no equals sign"}},
        {"calvora-admin", {"calibration", "add", "x.db", "--gage", "G", "--date", "2026-12-10", "--by", "Ann",
                           "--rule", "strict"}},
        {"calvora-admin", {"testpoint", "set", "x.db", "--gage", "G", "P", "--nominal", "1"}},
        {"calvora-admin", {"testpoint", "set", "x.db", "--gage", "G", "P", "--nominal", "one", "--lower", "0",
                           "--upper", "2"}},
        {"calvora-admin", {"passwords", "x.db", "--storage", "md5"}},
        {"calvora-admin", {"passwords", "x.db", "y.db"}},
        {"calvora-basic", {}},
        {"calvora-basic", {"--timeout", "soon", "x.bas"}},
        {"calvora-basic", {"--scan", "X", "x.bas"}},
        {"calvora-report", {}},
        {"calvora-report", {"bogus"}},
        {"calvora-report", {"render", "--out"}},
        {"calvora-report", {"trace", "--gage", "G", "--out", "x.csv"}},
        {"calvora-report", {"trace", "--database", "x.db", "--gage", "G", "--out", "x.txt"}},
        {"calvora-admin", {"standard", "promote", "x.db", "--gage", "G"}},
        {"calvora-admin", {"standard", "mark", "x.db"}},
        {"calvora-report", {"label", "--dpi", "many"}},
    };
    for (const auto &k : kCases) {
        const Outcome r = run(kBin + QString::fromUtf8(k.tool), k.args);
        const std::string what = k.tool + (QLatin1Char(' ') + k.args.join(QLatin1Char(' '))).toStdString();
        EXPECT_EQ(r.exitCode, 2) << what;
        EXPECT_TRUE(r.out.isEmpty()) << what << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("usage: "))) << what << "\n" << r.err.toStdString();
    }
}

// Removes the session variables and points HOME at an empty folder, the conditions under which Qt
// warns about XDG_RUNTIME_DIR. That text must not reach the tools' standard error.
TEST(ConsoleContract, QtSessionNoiseStaysOffStandardError)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), dir.path());
    const QString db = dir.filePath(QStringLiteral("gages.db"));
    // Builds a small demo database with 3 gages, so the label run below has gage id 1 to work on.
    Outcome r = run(kBin + QStringLiteral("calvora-admin"), {QStringLiteral("demo"), db, QStringLiteral("--gages"), QStringLiteral("3")}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(kBin + QStringLiteral("calvora-report"),
            {QStringLiteral("label"), QStringLiteral("--database"), db, QStringLiteral("--gage-id"), QStringLiteral("1"),
             QStringLiteral("--explain")},
            env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("XDG_RUNTIME_DIR"))) << r.err.toStdString();
    // A real problem is still reported.
    r = run(kBin + QStringLiteral("calvora-admin"), {QStringLiteral("check"), dir.filePath(QStringLiteral("none.db"))}, env);
    // check on a missing file still exits with 1 and a message, so the noise filtering does not
    // silence standard error as a whole.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_FALSE(r.err.contains(QLatin1String("XDG_RUNTIME_DIR"))) << r.err.toStdString();
}

}  // namespace
