// The console tools' refusals and failed writes: calvora-report render and label,
// calvora-admin and calvora-basic run as child processes against a small database.
// Each refusal is a row of a table with the exit status and the message it must give;
// a failed export must leave the file that was there byte for byte.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

struct Output {
    int exitCode = -1;
    std::string out, err;
    std::string all() const { return out + err; }
};

std::string fileText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Output run(const std::vector<std::string> &command, const fs::path &dir)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = command;
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args.front());
    int status = 0;
    ::waitpid(pid, &status, 0);
    Output o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = fileText(dir / "out.txt");
    o.err = fileText(dir / "err.txt");
    return o;
}

void exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

std::string xmlEscaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A template with a title memo and a master band over the gage list.
std::string reportTemplate(const std::string &title, const std::string &masterText = "[Master Table.\"gagesn\"] [Master Table.\"gagedescription\"]")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" "
           "PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
           "<TfrxReportTitle Name=\"Title\" Top=\"0\" Height=\"20\"><TfrxMemoView Name=\"TitleMemo\" Width=\"600\" "
           "Height=\"18\" Text=\"" + xmlEscaped(title) + "\"/></TfrxReportTitle>"
           "<TfrxMasterData Name=\"MasterData1\" Top=\"40\" Height=\"20\" DataSetName=\"Master Table\">"
           "<TfrxMemoView Name=\"Row\" Width=\"700\" Height=\"18\" Text=\"" + xmlEscaped(masterText) + "\"/>"
           "</TfrxMasterData></TfrxReportPage></TfrxReport>";
}

// calvora-admin's database with 400 gages (about nine pages), two of them with
// calibrations, and a report template over the gage list.
class ConsoleTools : public ::testing::Test {
public:
    fs::path dir, database, templ;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("calvora-console-" + std::to_string(::getpid()) + "-"
                                           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        database = dir / "Gages.mdb";
        ASSERT_EQ(run({CALVORA_ADMIN_PATH, "init", database.string()}, dir).exitCode, 0);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        exec(db, "BEGIN");
        for (int i = 1; i <= 400; ++i)
            exec(db, "INSERT INTO gagemaster (gage_id, gagesn, suffix, gagedescription, active, checkedout, frequency) VALUES ("
                         + std::to_string(i) + ", 'G-" + std::to_string(i) + "', '01', 'Outside micrometer 0-25 mm, "
                         "ratchet stop, carbide faces, number " + std::to_string(i) + "', 1, 0, 12)");
        exec(db, "INSERT INTO calibrationheader (calibration_id, gage_id, calibrationdate) VALUES "
                 "(30, 8, '2024-03-01'), (31, 8, '2025-03-04'), (40, 7, '2025-01-02')");
        exec(db, "COMMIT");
        sqlite3_close(db);
        templ = dir / "list.fr3";
        std::ofstream(templ) << reportTemplate("Gage list");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> render(std::vector<std::string> more) const
    {
        std::vector<std::string> c{CALVORA_REPORT_PATH, "render", "--database", database.string(), "--template", templ.string()};
        c.insert(c.end(), more.begin(), more.end());
        return c;
    }
};

// ---- failed writes ----------------------------------------------------------------

struct ExportCase {
    const char *name;
    const char *extension;
    const char *writtenName;  // the file the export writes (PNG: the first page's)
};

class FailedExport : public ConsoleTools, public ::testing::WithParamInterface<ExportCase> {};

// The output folder is a small tmpfs filled up to a few kilobytes, as a full disk is:
// every export must fail with a non-zero exit and a message, leave the previous file
// as it was and no temporary file behind. The mount lives in a private mount namespace
// (unshare), so the test needs no privileges where user namespaces are allowed.
TEST_P(FailedExport, KeepsThePreviousFileAndFails)
{
    const ExportCase &c = GetParam();
    if (run({"sh", "-c", "unshare --user --map-root-user --mount true"}, dir).exitCode != 0)
        GTEST_SKIP() << "no private mount namespace here";
    const fs::path full = dir / "full";
    fs::create_directories(full);
    const fs::path previous = dir / "previous.bin";
    std::string old(3000, '\0');
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = char('A' + i % 23);
    std::ofstream(previous, std::ios::binary) << old;
    std::ostringstream script;
    script << "set -u; mount -t tmpfs -o size=512k tmpfs '" << full.string() << "' || exit 90; cd '" << full.string() << "'; "
           << "cp '" << previous.string() << "' '" << c.writtenName << "'; "
           << "dd if=/dev/zero of=fill bs=4k 2>/dev/null; "
           << "truncate -s $(( $(stat -c %s fill) - 8192 )) fill; "
           << "'" << CALVORA_REPORT_PATH << "' render --database '" << database.string() << "' --template '" << templ.string()
           << "' --out r." << c.extension << " >/dev/null 2>'" << (dir / "tool-err.txt").string() << "'; echo exit=$?; "
           << "cmp -s '" << previous.string() << "' '" << c.writtenName << "' && echo same || echo changed; "
           << "echo \"ls=$(ls -A | sort | tr '\\n' ' ')\"";
    const Output o = run({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script.str()}, dir);
    if (o.exitCode == 90)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << o.err;
    EXPECT_EQ(o.out.find("exit=0"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("exit=1"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("same"), std::string::npos) << o.out;
    // Nothing but the filler and the previous file: no temporary file, no other page.
    EXPECT_NE(o.out.find("ls=fill " + std::string(c.writtenName) + " \n"), std::string::npos) << o.out;
    const std::string err = fileText(dir / "tool-err.txt");
    EXPECT_NE(err.find("Cannot write"), std::string::npos) << err;
}

const ExportCase kExports[] = {
    {"Pdf", "pdf", "r.pdf"},
    {"Csv", "csv", "r.csv"},
    {"Html", "html", "r.html"},
    {"Png", "png", "r-1.png"},
};
INSTANTIATE_TEST_SUITE_P(Render, FailedExport, ::testing::ValuesIn(kExports),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- refusals -----------------------------------------------------------------------

struct Refusal {
    const char *name;
    std::vector<std::string> (*command)(const ConsoleTools &t, const fs::path &dir);
    int exitCode;
    const char *message;
};

class Refusals : public ConsoleTools, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, GiveTheirMessageAndExitStatus)
{
    const Refusal &r = GetParam();
    const Output o = run(r.command(*this, dir), dir);
    EXPECT_EQ(o.exitCode, r.exitCode) << o.all();
    EXPECT_NE(o.err.find(r.message), std::string::npos) << o.all();
}

std::vector<std::string> renderCalibration(const ConsoleTools &t, const char *id)
{
    return t.render({"--report", "calibration", "--gage", "G-8", "--calibration", id, "--out", "c.pdf"});
}

const Refusal kRefusals[] = {
    {"CalibrationOfAnotherGage", [](const ConsoleTools &t, const fs::path &) { return renderCalibration(t, "40"); }, 1,
     "Gage G-8 has no calibration with calibration_id 40."},
    {"CalibrationNotANumber", [](const ConsoleTools &t, const fs::path &) { return renderCalibration(t, "abc"); }, 2,
     "--calibration: \"abc\" is not a calibration id"},
    {"ReportDataFolderMissing",
     [](const ConsoleTools &t, const fs::path &) {
         return t.render({"--data-folder", "/nonexistent/calvora", "--out", "r.csv"});
     },
     1, "The data folder /nonexistent/calvora does not exist."},
    {"ScriptDataFolderMissing",
     [](const ConsoleTools &t, const fs::path &d) {
         std::ofstream(d / "s.bas") << "PRINT 1\n";
         return std::vector<std::string>{CALVORA_BASIC_PATH, "--database", t.database.string(),
                                         "--data-folder", "/nonexistent/calvora", (d / "s.bas").string()};
     },
     2, "the data folder /nonexistent/calvora does not exist"},
    {"ScriptIsAFolder",
     [](const ConsoleTools &, const fs::path &d) { return std::vector<std::string>{CALVORA_BASIC_PATH, d.string()}; }, 2,
     "it is a folder, not a script file"},
    {"EmptyDatabaseFile",
     [](const ConsoleTools &, const fs::path &d) {
         std::ofstream(d / "empty.mdb");
         return std::vector<std::string>{CALVORA_ADMIN_PATH, "check", (d / "empty.mdb").string()};
     },
     1, "The file is empty: it holds no Calvora database."},
    {"LabelWithoutLines",
     [](const ConsoleTools &t, const fs::path &d) {
         fs::create_directories(d / "data");
         std::ofstream(d / "data" / "Calvora.ini") << "[Calvora]\nUseLabelPrinter=0\n";
         return std::vector<std::string>{CALVORA_REPORT_PATH, "label", "--database", t.database.string(),
                                         "--data-folder", (d / "data").string(), "--gage", "G-8", "--out", (d / "l.png").string()};
     },
     1, "The label has no lines"},
    {"LabelDpiTooLarge",
     [](const ConsoleTools &t, const fs::path &d) {
         return std::vector<std::string>{CALVORA_REPORT_PATH, "label", "--database", t.database.string(),
                                         "--gage", "G-8", "--dpi", "100000", "--out", (d / "l.png").string()};
     },
     2, "--dpi: at most 4800 dots per inch"},
    {"DropARequiredField",
     [](const ConsoleTools &t, const fs::path &) {
         return std::vector<std::string>{CALVORA_ADMIN_PATH, "field", "drop", t.database.string(),
                                         "--table", "gagemaster", "checkedout"};
     },
     1, "checkedout in gagemaster is a field Calvora needs"},
    {"DropALinkField",
     [](const ConsoleTools &t, const fs::path &) {
         return std::vector<std::string>{CALVORA_ADMIN_PATH, "field", "drop", t.database.string(),
                                         "--table", "calibrationheader", "GAGE_ID"};
     },
     1, "gage_id in CalibrationHeader is a field Calvora needs"},
    {"DsnIsAFolder",
     [](const ConsoleTools &, const fs::path &d) {
         fs::create_directories(d / "server.dsn");
         return std::vector<std::string>{CALVORA_ADMIN_PATH, "check", (d / "server.dsn").string()};
     },
     1, "File DSN Not Found: "},
    {"DsnNotAnIniFile",
     [](const ConsoleTools &, const fs::path &d) {
         std::ofstream(d / "binary.dsn", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0", 10);
         return std::vector<std::string>{CALVORA_ADMIN_PATH, "check", (d / "binary.dsn").string()};
     },
     1, "File DSN Not Found: "},
    // 50,000 nested parentheses are 100,000 characters: refused for their length.
    {"FiftyThousandNestedParentheses",
     [](const ConsoleTools &t, const fs::path &d) {
         std::ofstream(d / "deep.fr3") << reportTemplate("[" + std::string(50000, '(') + "1" + std::string(50000, ')') + "]");
         std::vector<std::string> c = t.render({"--out", (d / "deep.pdf").string()});
         c[5] = (d / "deep.fr3").string();
         return c;
     },
     1, "TitleMemo: the attribute Text is longer than 65536 characters"},
    {"TwentyThousandNestedParentheses",
     [](const ConsoleTools &t, const fs::path &d) {
         std::ofstream(d / "deep.fr3") << reportTemplate("[" + std::string(20000, '(') + "1" + std::string(20000, ')') + "]");
         std::vector<std::string> c = t.render({"--out", (d / "deep.pdf").string()});
         c[5] = (d / "deep.fr3").string();
         return c;
     },
     1, "TitleMemo: an expression is nested more than 64 levels deep"},
    {"MorePagesThanAllowed",
     [](const ConsoleTools &t, const fs::path &d) {
         return t.render({"--max-pages", "2", "--out", (d / "big.pdf").string()});
     },
     1, "The report has more than 2 pages"},
    {"MaxPagesNotANumber",
     [](const ConsoleTools &t, const fs::path &) { return t.render({"--max-pages", "0"}); }, 2,
     "--max-pages: \"0\" is not a number of 1 or more"},
};
INSTANTIATE_TEST_SUITE_P(Console, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConsoleTools, RefusedFieldDropsLeaveTheDatabaseUsable)
{
    run({CALVORA_ADMIN_PATH, "field", "drop", database.string(), "--table", "gagemaster", "duedate"}, dir);
    const Output check = run({CALVORA_ADMIN_PATH, "check", database.string()}, dir);
    EXPECT_EQ(check.exitCode, 0) << check.all();
    // A field a user added still goes.
    ASSERT_EQ(run({CALVORA_ADMIN_PATH, "field", "add", database.string(), "--table", "gagemaster", "shelf", "Integer"}, dir).exitCode, 0);
    const Output dropped = run({CALVORA_ADMIN_PATH, "field", "drop", database.string(), "--table", "gagemaster", "shelf"}, dir);
    EXPECT_EQ(dropped.exitCode, 0) << dropped.all();
}

TEST_F(ConsoleTools, AGageCalibrationIsAcceptedAndTestPointIdsAreKnown)
{
    std::ofstream(dir / "cert.fr3") << reportTemplate("Certificate [Test Points Results.\"id\"]");
    std::vector<std::string> c = render({"--report", "calibration", "--gage", "G-8", "--calibration", "30", "--out", (dir / "c.csv").string()});
    c[5] = (dir / "cert.fr3").string();
    const Output o = run(c, dir);
    EXPECT_EQ(o.exitCode, 0) << o.all();
    EXPECT_EQ(o.err.find("not found"), std::string::npos) << o.err;
}

// Names that are not UTF-8 (a Latin-1 "ü" from an older system): the Qt tools said
// "does not exist" where Shrinkwell worked. Folders and files of such names are reached;
// only a new file whose own name is not UTF-8 is refused, in words.
TEST_F(ConsoleTools, FileNamesThatAreNotUtf8AreReached)
{
    const fs::path latin = dir / "Pr\xfc" "fmittel";  // a folder
    fs::create_directories(latin);
    const fs::path db = latin / "Gages.mdb";
    fs::copy_file(database, db);
    const fs::path oddDb = dir / "G\xfcges.mdb";  // the file's own name
    fs::copy_file(database, oddDb);
    const fs::path oddTemplate = latin / "Liste \xfc.fr3";
    fs::copy_file(templ, oddTemplate);
    std::ofstream(latin / "s.bas") << "PRINT \"ok\"\n";

    const struct {
        const char *name;
        std::vector<std::string> command;
    } kCases[] = {
        {"admin check in a Latin-1 folder", {CALVORA_ADMIN_PATH, "check", db.string()}},
        {"admin check of a Latin-1 file", {CALVORA_ADMIN_PATH, "check", oddDb.string()}},
        {"admin field add", {CALVORA_ADMIN_PATH, "field", "add", oddDb.string(), "--table", "gagemaster", "shelf", "Integer"}},
        {"report render", {CALVORA_REPORT_PATH, "render", "--database", oddDb.string(), "--template", oddTemplate.string(),
                           "--out", (latin / "r.csv").string()}},
        {"script on a database", {CALVORA_BASIC_PATH, "--database", db.string(), "--data-folder", latin.string(),
                                  (latin / "s.bas").string()}},
    };
    for (const auto &c : kCases) {
        const Output o = run(c.command, dir);
        EXPECT_EQ(o.exitCode, 0) << c.name << ": " << o.all();
    }
    EXPECT_TRUE(fs::is_regular_file(latin / "r.csv"));
    EXPECT_NE(fileText(latin / "r.csv").find("G-17 Outside micrometer"), std::string::npos);
    // The lock of a database reached this way lies beside the real file.
    EXPECT_TRUE(fs::exists(fs::path(oddDb.string() + ".lock")));

    const Output refused = run({CALVORA_ADMIN_PATH, "init", (dir / "Neu\xfc.mdb").string()}, dir);
    EXPECT_EQ(refused.exitCode, 2) << refused.all();
    EXPECT_NE(refused.err.find("is not UTF-8 text"), std::string::npos) << refused.all();
    EXPECT_FALSE(fs::exists(dir / "Neu\xfc.mdb"));
}

// Exports replace the previous file in one step and keep its permissions; new files
// get the usual ones (the pages of a PNG export were left readable by their owner only).
TEST_F(ConsoleTools, ExportsReplaceFilesWithTheirPermissions)
{
    const mode_t mask = ::umask(022);
    std::ofstream(dir / "r.pdf") << "old";
    fs::permissions(dir / "r.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const char *out : {"r.pdf", "r.png"}) {
        const Output o = run(render({"--out", (dir / out).string()}), dir);
        EXPECT_EQ(o.exitCode, 0) << o.all();
    }
    ::umask(mask);
    EXPECT_NE(fileText(dir / "r.pdf").substr(0, 5), "old");
    EXPECT_EQ(fs::status(dir / "r.pdf").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(dir / "r-1.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    for (const auto &entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// A file DSN with a password that reaches no server: every tool that connects says why
// and shows the DSN, but never the password.
TEST_F(ConsoleTools, TheDsnPasswordNeverAppears)
{
    const std::string secret = "Sup3r-S3cret-Pw";
    std::ofstream(dir / "server.dsn") << "[ODBC]\r\nDRIVER=MariaDB Unicode\r\nSERVER=127.0.0.1\r\nPORT=1\r\nUID=calvora\r\nPWD="
                                      << secret << "\r\nDATABASE=gages\r\nSSLPassword = " << secret << "x\r\n";
    const std::string dsn = (dir / "server.dsn").string();
    std::ofstream(dir / "s.bas") << "PRINT 1\n";
    const std::vector<std::vector<std::string>> commands = {
        {CALVORA_ADMIN_PATH, "check", dsn},
        {CALVORA_ADMIN_PATH, "clean", dsn},
        {CALVORA_ADMIN_PATH, "field", "drop", dsn, "--table", "gagemaster", "shelf"},
        {CALVORA_REPORT_PATH, "render", "--database", dsn, "--template", templ.string(), "--out", (dir / "r.pdf").string()},
        {CALVORA_REPORT_PATH, "label", "--database", dsn, "--gage", "G-1", "--explain"},
        {CALVORA_BASIC_PATH, "--database", dsn, (dir / "s.bas").string()},
    };
    for (const auto &command : commands) {
        const Output o = run(command, dir);
        EXPECT_NE(o.exitCode, 0) << command[1] << ": " << o.all();
        EXPECT_EQ(o.all().find(secret), std::string::npos) << command[1] << ": " << o.all();
        EXPECT_NE(o.err.find("ODBC Database Not Found"), std::string::npos) << command[1] << ": " << o.all();
        EXPECT_NE(o.err.find("PWD=****"), std::string::npos) << command[1] << ": " << o.all();
    }
}

}  // namespace
