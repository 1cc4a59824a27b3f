// Runs the built calvora-admin's demo command as a child process and checks
// what goes to which output stream: standard output carries the one summary
// line that scripts read, progress goes to standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::Each;
using testing::StartsWith;

namespace {

struct Output {
    int exitCode = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

std::vector<std::string> linesOf(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs calvora-admin with these arguments, its two output streams in files
// (so neither is a terminal).
Output runAdmin(const std::vector<std::string>& args, const fs::path& dir)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argStrings{CALVORA_ADMIN_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, CALVORA_ADMIN_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start calvora-admin");
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, linesOf(dir / "out.txt"), linesOf(dir / "err.txt")};
}

std::string scalar(const fs::path& db, const char* sql)
{
    sqlite3* handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &st, nullptr);
    std::string value;
    if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return value;
}

class DemoCommand : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "demo-command-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        db = dir / "gages.db";
        ASSERT_EQ(runAdmin({"init", db.string()}, dir).exitCode, 0);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    fs::path db;
};

TEST_F(DemoCommand, PrintsTheSummaryOnStandardOutputAndProgressOnStandardError)
{
    const Output run = runAdmin({"demo", db.string(), "--gages", "40", "--seed", "7"}, dir);

    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.out.size(), 1u) << testing::PrintToString(run.out);
    EXPECT_THAT(run.out[0], StartsWith("Added 40 gages, 160 test points, "));
    ASSERT_FALSE(run.err.empty());
    EXPECT_THAT(run.err, Each(StartsWith("Generating demo data: ")));
    EXPECT_EQ(run.err.back(), "Generating demo data: 40 of 40 gages (100 %)");
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM gagemaster"), "40");
    // Every result belongs to a calibration and a test point of the same gage.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM testpointresults r "
                         "JOIN calibrationheader c ON c.calibration_id = r.calibration_id "
                         "JOIN testpoints p ON p.testpoint_id = r.testpoint_id WHERE c.gage_id <> p.gage_id"),
              "0");
}

TEST_F(DemoCommand, ABadOptionStopsBeforeAnythingIsWritten)
{
    const Output run = runAdmin({"demo", db.string(), "--gages", "many"}, dir);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.out, ElementsAre());
    EXPECT_THAT(run.err, ElementsAre("Bad value for --gages: many"));
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM gagemaster"), "0");
}

} // namespace
