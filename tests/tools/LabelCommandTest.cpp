// Runs the built calvora-report label as a child process against a small database and
// data folder, and checks the figures it explains, the files it writes and its errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

struct Output {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
    std::map<std::string, std::string> values;  // key=value lines of the output
};

std::string fileText(const fs::path &file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Output run(const std::string &program, const std::vector<std::string> &args, const fs::path &dir)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Output o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "out.txt");
    for (std::string line; std::getline(in, line);) {
        o.out.push_back(line);
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            o.values[line.substr(0, eq)] = line.substr(eq + 1);
    }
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

// A database made by calvora-admin with two copies of one serial number (suffixes 02
// and 01) and two calibrations of the second, and a data folder whose settings file
// takes the label from them.
class LabelCommand : public ::testing::Test {
protected:
    fs::path dir;
    fs::path data;
    fs::path database;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("calvora-label-" + std::to_string(::getpid()) + "-"
                                           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        data = dir / "data";
        fs::create_directories(data);
        database = data / "Gages.mdb";
        ASSERT_EQ(run(CALVORA_ADMIN_PATH, {"init", database.string()}, dir).exitCode, 0);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        exec(db, "INSERT INTO gagemaster (gage_id, gagesn, suffix, gagedescription, owner) VALUES "
                 "(7, 'MIC-0042', '02', 'Micrometer copy', 'Stores'),"
                 "(8, 'MIC-0042', '01', 'Micrometer 0-25', 'Quality')");
        exec(db, "INSERT INTO calibrationheader (calibration_id, gage_id, calibrationdate, calibratedby) VALUES "
                 "(30, 8, '2024-03-01', 'Old Lab'), (31, 8, '2025-03-04', 'New Lab')");
        sqlite3_close(db);
        writeSettings("UseLabelPrinter=1\n"
                      "LabelText1=S/N:\nLabelField1=g_gagesn\nLabelText11=/\nLabelField11=g_suffix\n"
                      "LabelText2=A&B\nLabelField2=g_gagedescription\n"
                      "LabelText3=By:\nLabelField3=c_calibratedby\n"
                      "LabelText4=Owner:\nLabelField4=g_owner\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeSettings(const std::string &keys)
    {
        std::ofstream(data / "Calvora.ini") << "[Calvora]\n" << keys;
    }

    Output label(std::vector<std::string> args)
    {
        std::vector<std::string> all{"label", "--database", database.string(), "--data-folder", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        return run(CALVORA_REPORT_PATH, all, dir);
    }
};

TEST_F(LabelCommand, ExplainsTheLinesOfTheLowestSuffixAndNewestCalibration)
{
    const Output o = label({"--gage", "MIC-0042", "--explain"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<std::string> keys{"line1", "line2", "line3", "line4", "W", "D", "L", "n", "P", "F",
                                        "y", "M", "font", "paper_width", "paper_length"};
    ASSERT_EQ(o.out.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(o.out[i].substr(0, o.out[i].find('=')), keys[i]);
    EXPECT_EQ(o.values.at("line1"), "S/N:MIC-0042/01");
    EXPECT_EQ(o.values.at("line2"), "A BMicrometer 0-25");
    EXPECT_EQ(o.values.at("line3"), "By:New Lab");
    EXPECT_EQ(o.values.at("line4"), "Owner:Quality");
    EXPECT_FALSE(fs::exists(dir / "label.png"));

    const Output older = label({"--gage-id", "8", "--calibration", "30", "--explain"});
    ASSERT_EQ(older.exitCode, 0) << older.err;
    EXPECT_EQ(older.values.at("line3"), "By:Old Lab");
    const Output copy = label({"--gage-id", "7", "--explain"});
    EXPECT_EQ(copy.values.at("line1"), "S/N:MIC-0042/02");
    EXPECT_EQ(copy.values.at("line3"), "By:");  // no calibration yet
}

struct FigureCase {
    const char *name;
    const char *tape;
    const char *dpi;
    const char *yOffset;
    int lines;  // fields kept, from the top
    const char *W, *D, *L, *n, *P, *F, *y;
};

const FigureCase kFigureCases[] = {
    {"Tape12At180FourLines", "12", "180", "0", 4, "12", "180", "85", "4", "16", "6", "0,19,37,54"},
    {"Tape12At180TwoLines", "12", "180", "0", 2, "12", "180", "85", "2", "34", "13", "0,38"},
    {"Tape6At360OneLine", "6", "360", "0", 1, "6", "360", "85", "1", "71", "9", "0"},
    {"Tape18At360FourLinesHalf", "18", "360", "0", 4, "18", "360", "255", "4", "47", "9", "0,55,109,158"},
    {"Tape24At300ThreeLinesOffset4", "24", "300", "4", 3, "24", "300", "283", "3", "66", "16", "4,84,164"},
    {"Tape9At300TwoLines", "9", "300", "0", 2, "9", "300", "106", "2", "42", "9", "0,47"},
    {"TapeFromPaperIs12", "0", "180", "0", 2, "12", "180", "85", "2", "34", "13", "0,38"},
};

class LabelFigures : public LabelCommand, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(LabelFigures, AreThoseOfTheLabelArithmetic)
{
    const FigureCase &c = GetParam();
    std::string keys = "UseLabelPrinter=1\nTapeYOffset=" + std::string(c.yOffset) + "\n";
    for (int k = 1; k <= c.lines; ++k)
        keys += "LabelText" + std::to_string(k) + "=Line " + std::to_string(k) + "\n";
    writeSettings(keys);
    const fs::path png = dir / "label.png";
    const Output o = label({"--gage", "MIC-0042", "--tape-mm", c.tape, "--dpi", c.dpi, "--explain", "--out", png.string()});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.values.at("W"), c.W);
    EXPECT_EQ(o.values.at("D"), c.D);
    EXPECT_EQ(o.values.at("L"), c.L);
    EXPECT_EQ(o.values.at("n"), c.n);
    EXPECT_EQ(o.values.at("P"), c.P);
    EXPECT_EQ(o.values.at("F"), c.F);
    EXPECT_EQ(o.values.at("y"), c.y);
    EXPECT_THAT(o.values.at("font"), HasSubstr(std::string(" ") + c.F + "pt"));
    EXPECT_EQ(std::stoi(o.values.at("paper_width")), std::stoi(c.W) * 10);
    // The page length follows from M: (M + M x 0.1) / D + a quarter inch, whole mm.
    const int M = std::stoi(o.values.at("M"));
    const int D = std::stoi(c.D);
    EXPECT_GT(M, 0);
    EXPECT_EQ(std::stoi(o.values.at("paper_length")), int(std::nearbyint(((M + M * 0.1) / D + 0.25) * 25.4)) * 10);
    EXPECT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelFigures, ::testing::ValuesIn(kFigureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A label without lines is not written; asked for a file, the tool says so and fails
// (it used to end with status 0 and no word, leaving the caller looking for the file).
TEST_F(LabelCommand, AnEmptyFirstLineGivesNoneAndNoFile)
{
    writeSettings("UseLabelPrinter=1\nLabelText2=only line two\n");
    const fs::path pdf = dir / "label.pdf";
    const Output o = label({"--gage", "MIC-0042", "--explain", "--out", pdf.string()});
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_THAT(o.err, HasSubstr("The label has no lines, so " + pdf.string() + " was not written"));
    EXPECT_EQ(label({"--gage", "MIC-0042", "--explain"}).exitCode, 0);
    EXPECT_EQ(o.values.at("line2"), "only line two");
    EXPECT_EQ(o.values.at("n"), "0");
    EXPECT_EQ(o.values.count("W"), 0u);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(LabelCommand, WritesAPdfPage)
{
    const fs::path pdf = dir / "label.pdf";
    const Output o = label({"--gage", "MIC-0042", "--out", pdf.string()});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(fileText(pdf).substr(0, 5), "%PDF-");
}

TEST_F(LabelCommand, FieldsAreEmptyWhenTheLabelPrinterIsOff)
{
    writeSettings("UseLabelPrinter=0\nLabelText1=S/N:\nLabelField1=g_gagesn\n");
    const Output o = label({"--gage", "MIC-0042", "--explain"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.values.at("line1"), "S/N:");
    EXPECT_THAT(o.err, HasSubstr("UseLabelPrinter is off"));
}

TEST_F(LabelCommand, BadInputEndsWithAMessage)
{
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *message;
    } const cases[] = {
        {"unknownSerial", {"--gage", "NOPE", "--explain"}, "no gage with the serial number"},
        {"unknownId", {"--gage-id", "99", "--explain"}, "no gage with gage_id 99"},
        {"calibrationOfAnotherGage", {"--gage-id", "7", "--calibration", "31", "--explain"}, "no calibration"},
        {"unwritableFile", {"--gage", "MIC-0042", "--out", "/no/such/folder/l.png"}, "Cannot write"},
        {"wrongExtension", {"--gage", "MIC-0042", "--out", "label.jpg"}, ".png or .pdf"},
        {"zeroDpi", {"--gage", "MIC-0042", "--dpi", "0", "--explain"}, "--dpi"},
    };
    for (const Case &c : cases) {
        const Output o = label(c.args);
        EXPECT_NE(o.exitCode, 0) << c.name;
        EXPECT_THAT(o.err, HasSubstr(c.message)) << c.name;
    }
    const Output missing = run(CALVORA_REPORT_PATH,
                               {"label", "--database", (dir / "none.mdb").string(), "--gage", "X", "--explain"}, dir);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("does not exist"));
    EXPECT_FALSE(fs::exists(dir / "none.mdb"));
}

TEST_F(LabelCommand, AFieldNamingNoColumnStaysEmptyWithAWarning)
{
    writeSettings("UseLabelPrinter=1\nLabelText1=S/N:\nLabelField1=g_gagesn\nLabelField11=c_dropped\n");
    const Output o = label({"--gage", "MIC-0042", "--explain"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.values.at("line1"), "S/N:MIC-0042");
    EXPECT_THAT(o.err, HasSubstr("c_dropped"));
}

}  // namespace
