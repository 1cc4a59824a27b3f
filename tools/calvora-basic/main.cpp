// calvora-basic: runs a script file on the console.
//
//   calvora-basic FILE           compile FILE against the built-ins and run it
//   calvora-basic --asm FILE     print the unlinked assembly text
//   calvora-basic --linked FILE  print the linked assembly text
//   calvora-basic --timeout SECONDS FILE
//                                run FILE, but stop a run that takes longer
//                                than SECONDS (a number above 0), compiling
//                                and linking included, with the message
//                                "Script stopped after SECONDS s"
//
//   calvora-basic --line-buffered ...  write each PRINT line at once (the Scripts
//                                window shows them while the script runs)
//   calvora-basic --database DBFILE|DSNFILE [--data-folder DIR] [--scan TEXT] [--user NAME] FILE
//                                run FILE with the gage database functions against
//                                a database (an embedded file, or a file DSN
//                                *.dsn), without a window and without a login. The
//                                program's lists (Overdue, Find Gage, Check-In) are
//                                its data sets; scan$@ gives TEXT; bare file names
//                                are taken from DIR (default: the data folder the
//                                program finds, whose settings give the overdue
//                                cut-off); printing reports needs the program.
//
// PRINT lines go to standard output; message boxes (run-time messages,
// message@$, compiler errors, the gage functions' notices) go to standard
// error, one line each; beep@ rings the terminal bell on standard error. INPUT
// reads one line of standard input (end of input cancels). Exit status: 0 done,
// 1 compile failure, 2 usage, unreadable file or a database that cannot be
// opened, 3 run ended by an error or stopped by the timeout.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#ifdef CALVORA_BASIC_WITH_DATABASE
#include <QCoreApplication>

#include "console/QuietQtMessages.h"
#endif
#include <climits>
#include <cstdlib>
#include <string_view>

#include "script/DBasic.h"
#include "DatabaseRun.h"
#include "console/ConsoleOptions.h"

using namespace calvora::script;

namespace {

// One console line: line ends inside the text become blanks.
std::string OneLine(const std::u16string& text) {
  std::u16string t;
  t.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      t.push_back(u' ');
    } else {
      t.push_back(text[i]);
    }
  }
  return ToUtf8(t);
}

// PRINT text: line ends inside it become the console's line end.
std::string ConsoleText(const std::u16string& text) {
  std::u16string t;
  t.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      t.push_back(u'\n');
    } else {
      t.push_back(text[i]);
    }
  }
  return ToUtf8(t);
}

// Ends a run that takes longer than its limit. A thread raises `expired` at
// the deadline; the run's progress handler sees it and stops the machine
// within 16 instructions, and pause@n wakes early. A run stuck in something
// that cannot be stopped (INPUT waiting for a line, a long host function)
// gets a short grace and then the process ends from the watchdog thread.
class Watchdog {
 public:
  Watchdog(double seconds, const std::string& text) : message_("Script stopped after " + text + " s\n") {
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
    thread_ = std::thread([this, deadline = std::chrono::steady_clock::now() + limit] { Watch(deadline); });
  }
  ~Watchdog() { Stop(); }

  bool Expired() const { return expired_.load(std::memory_order_relaxed); }

  // The run is over. True when the timeout ended it; the message is then
  // written (once).
  bool Finish() {
    Stop();
    if (!Expired() || !Claim()) return false;
    std::fflush(stdout);
    WriteMessage();
    return true;
  }

  // Waits up to `ms` milliseconds, less when the deadline comes first.
  void Sleep(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Expired() || finished_; });
  }

 private:
  static constexpr auto kGrace = std::chrono::milliseconds(500);

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Watch(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_until(lock, deadline, [this] { return finished_; })) return;
    expired_.store(true, std::memory_order_relaxed);
    wake_.notify_all();
    if (wake_.wait_for(lock, kGrace, [this] { return finished_; })) return;
    if (!Claim()) return;
    // The run did not stop. Keep what it printed when standard output is not
    // held by the blocked thread, then end the process from here.
    if (ftrylockfile(stdout) == 0) {
      fflush_unlocked(stdout);
      funlockfile(stdout);
    }
    WriteMessage();
    _exit(3);
  }

  bool Claim() { return !reported_.exchange(true); }
  void WriteMessage() const { (void)!write(STDERR_FILENO, message_.data(), message_.size()); }

  const std::string message_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool finished_ = false;
  std::atomic<bool> expired_{false};
  std::atomic<bool> reported_{false};
  std::thread thread_;
};

class ConsoleHost : public TScriptHost {
 public:
  explicit ConsoleHost(char16_t decimalSep) : decimalSep_(decimalSep) {}
  Watchdog* watchdog = nullptr;
  TDBasic* basic = nullptr;  // stopped when pause@n is cut short by the timeout

  void ShowMessage(const std::u16string& text) override {
    std::fflush(stdout);
    const std::string line = OneLine(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  bool InputQuery(const std::u16string&, const std::u16string& prompt, std::u16string& value) override {
    std::fflush(stdout);
    if (isatty(STDIN_FILENO)) {
      const std::string p = OneLine(prompt) + " ";
      std::fwrite(p.data(), 1, p.size(), stderr);
      std::fflush(stderr);
    }
    std::string line;
    if (!std::getline(std::cin, line)) {
      value.clear();
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    value = FromUtf8(line);
    return true;
  }
  void Print(const std::u16string* line) override {
    if (!line) return;  // CLS prints nothing
    const std::string out = ConsoleText(*line) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  void SetClipboardText(const std::u16string& text) override { clipboard_ = text; }
  std::u16string ClipboardText() override { return clipboard_; }
  void Beep() override {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
  void Sleep(int ms) override {
    std::fflush(stdout);
    if (!watchdog) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return;
    }
    watchdog->Sleep(ms);
    if (watchdog->Expired() && basic) basic->Stop();
  }
  char16_t DecimalSeparator() const override { return decimalSep_; }

 private:
  char16_t decimalSep_;
  std::u16string clipboard_;
};

#ifdef CALVORA_BASIC_WITH_DATABASE
constexpr const char* kProgramName = "calvora-basic-db";
#else
constexpr const char* kProgramName = "calvora-basic";
#endif

constexpr std::string_view kUsage =
    "usage: calvora-basic [--asm | --linked | --timeout SECONDS] [--line-buffered] FILE\n"
    "       calvora-basic --database DBFILE|DSNFILE [--data-folder DIR] [--scan TEXT] [--user NAME]\n"
    "                     [--timeout SECONDS] [--line-buffered] FILE\n"
    "       calvora-basic --help | --version\n";

constexpr std::string_view kHelp =
    "Runs a script file on the console.\n"
    "\n"
    "Options:\n"
    "  --asm                 print the unlinked assembly text instead of running\n"
    "  --linked              print the linked assembly text instead of running\n"
    "  --timeout SECONDS     stop the run (compiling included) after SECONDS; exit status 3\n"
    "  --line-buffered       write each PRINT line at once (for a program that shows the\n"
    "                        output while the script runs)\n"
    "  --database DBFILE     run with the gage database functions against a database file\n"
    "                        or a file DSN (*.dsn) of a database server, without a window\n"
    "  --data-folder DIR     the data folder whose Calvora.ini the run reads (with --database)\n"
    "  --scan TEXT           the scanned text the script's scan functions see (with --database)\n"
    "  --user NAME           the login name the script's changes are recorded under in the\n"
    "                        audit trail (with --database; default: the system user)\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "PRINT lines go to standard output; messages go to standard error.\n"
    "Exit status: 0 done, 1 compile failure, 2 usage error, unreadable file or database\n"
    "that cannot be opened, 3 run ended by an error or stopped by --timeout.\n";

int Usage() { return calvora::console::UsageError(kUsage); }

// Longest timeout accepted, in seconds (about 31 years).
constexpr double kMaxTimeout = 1e9;

// SECONDS of --timeout: a plain decimal number above 0, read the same in
// every locale.
bool ParseSeconds(const std::string& text, double& seconds) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, seconds, std::chars_format::fixed);
  return ec == std::errc() && end == last && std::isfinite(seconds) && seconds > 0 && seconds <= kMaxTimeout;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  char16_t decimalSep = u'.';
  if (const std::lconv* lc = std::localeconv(); lc && lc->decimal_point && lc->decimal_point[0] &&
                                                  !lc->decimal_point[1])
    decimalSep = static_cast<unsigned char>(lc->decimal_point[0]);

  std::string mode, file, timeoutText;
  double timeout = 0;
  calvora::basic::DatabaseRunOptions db;
  bool withDatabase = false, withFolder = false, lineBuffered = false;
  // The value of an option that takes one; false (after the message) when it is missing.
  auto value = [&](int& i, const std::string& name, std::string& to) {
    if (i + 1 >= argc) {
      std::fprintf(stderr, "calvora-basic: %s needs a value\n", name.c_str());
      return false;
    }
    to = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (calvora::console::IsHelpOption(a) && file.empty()) {
      calvora::console::PrintHelp(kUsage);
      return calvora::console::PrintHelp(kHelp);
    } else if (calvora::console::IsVersionOption(a) && file.empty()) {
      return calvora::console::PrintVersion(kProgramName);
    } else if (a == "--database" && !withDatabase && file.empty()) {
      if (!value(i, a, db.database) || db.database.empty()) return Usage();
      withDatabase = true;
    } else if (a == "--data-folder" && !withFolder && file.empty()) {
      if (!value(i, a, db.dataFolder) || db.dataFolder.empty()) return Usage();
      withFolder = true;
    } else if (a == "--user" && db.user.empty() && file.empty()) {
      if (!value(i, a, db.user) || db.user.empty()) return Usage();
    } else if (a == "--scan" && !db.hasScan && file.empty()) {
      if (!value(i, a, db.scan)) return Usage();
      db.hasScan = true;
    } else if (a == "--line-buffered" && !lineBuffered && file.empty()) {
      lineBuffered = true;
    } else if ((a == "--asm" || a == "--linked") && mode.empty() && file.empty()) {
      mode = a;
    } else if (a == "--timeout" && timeoutText.empty() && file.empty()) {
      if (i + 1 >= argc) {
        std::fputs("calvora-basic: --timeout needs SECONDS\n", stderr);
        return Usage();
      }
      timeoutText = argv[++i];
      if (!ParseSeconds(timeoutText, timeout)) {
        std::fprintf(stderr, "calvora-basic: bad --timeout value '%s': seconds above 0, at most %.0f\n",
                     timeoutText.c_str(), kMaxTimeout);
        return Usage();
      }
    } else if (file.empty()) {
      file = a;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  if (!withDatabase && (withFolder || db.hasScan || !db.user.empty())) {
    std::fputs("calvora-basic: --data-folder, --scan and --user need --database\n", stderr);
    return Usage();
  }
  if (withDatabase && !mode.empty()) {
    std::fputs("calvora-basic: --asm and --linked do not take --database\n", stderr);
    return Usage();
  }
  if (lineBuffered) std::setvbuf(stdout, nullptr, _IOLBF, 0);
#ifndef CALVORA_BASIC_WITH_DATABASE
  // The gage functions need Qt's database layer, which a plain run does without (it
  // would cost every script its start-up): calvora-basic-db beside this program runs them.
  if (withDatabase) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string runner = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
    runner = runner.substr(0, runner.find_last_of('/') + 1) + "calvora-basic-db";
    execv(runner.c_str(), argv);
    std::fprintf(stderr, "calvora-basic: cannot start %s, which runs scripts against a database\n", runner.c_str());
    return 2;
  }
#endif

  // A folder opens as a stream on Linux and reads as nothing: refuse it rather than run
  // an empty script.
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "calvora-basic: cannot read %s: it is a folder, not a script file\n", file.c_str());
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "calvora-basic: cannot read %s\n", file.c_str());
    return 2;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  std::string bytes = buf.str();
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);  // UTF-8 mark
  const std::u16string source = FromUtf8(bytes);

  ConsoleHost host(decimalSep);
  std::unique_ptr<calvora::basic::DatabaseSession> session;
  TDBasic plain;
  std::unique_ptr<Watchdog> watchdog;
  // The limit covers compiling and linking too: a script that takes long to compile
  // is stopped like one that takes long to run (after the watchdog's grace, from its
  // thread, as the compiler cannot be stopped from outside).
  const auto startWatchdog = [&] {
    if (!timeoutText.empty() && mode.empty()) watchdog = std::make_unique<Watchdog>(timeout, timeoutText);
  };
#ifdef CALVORA_BASIC_WITH_DATABASE
  std::unique_ptr<QCoreApplication> app;
  if (withDatabase) {
    calvora::console::QuietQtPlatformNoise();
    app = std::make_unique<QCoreApplication>(argc, argv);
    session = std::make_unique<calvora::basic::DatabaseSession>(host);
    if (!session->open(db)) return 2;
    startWatchdog();
    if (session->compile(source) != 0) return watchdog && watchdog->Finish() ? 3 : 1;
  } else
#endif
  {
    plain.SetHost(&host);
    startWatchdog();
    if (plain.CompileText(source, nullptr) != 0) return watchdog && watchdog->Finish() ? 3 : 1;
  }
  TDBasic& basic = session ? session->basic() : plain;

  if (!mode.empty()) {
    const TStringList& text = mode == "--asm" ? basic.DebugSource() : basic.AsmSource();
    for (const auto& line : text) {
      const std::string out = ToUtf8(line) + "\n";
      std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
  }

  if (watchdog) {
    host.watchdog = watchdog.get();
    host.basic = &basic;
    basic.OnProgress = [&watchdog](TDBasic& b) {
      if (watchdog->Expired()) b.Stop();
    };
  }

  try {
    if (session)
      session->run();
    else
      basic.Execute(nullptr);
  } catch (const std::exception& e) {
    if (watchdog && watchdog->Finish()) return 3;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  if (watchdog && watchdog->Finish()) return 3;
  std::fflush(stdout);
  return basic.Exec().StoppedByError() ? 3 : 0;
}
