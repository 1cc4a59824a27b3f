/*
 * Registers the built-in functions scripts can call, each a lambda over THostCall added under a
 * name whose part after '@' lists the parameter kinds (n number, $ string, # pointer). Handlers
 * read arguments through N0, N1, S0, S1 or params[i].p and write their result to c.n, c.s or c.p.
 * BuildFunctionList copies the caller's list first and appends the numeric, string and list groups
 * after it. Math errors go through the Raise helpers and Checked1/Checked, file work through
 * std::filesystem, and clipboard, messages and sleeping through c.host.
 */
#include "Builtins.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "Executive.h"
#include "ScriptMath.h"
#include "ScriptText.h"

namespace calvora::script {

namespace {

// Arguments arrive in the parameter area by type, last argument first.
double N0(const THostCall& c) { return c.params[0].n; }
double N1(const THostCall& c) { return c.params[1].n; }
// Numbers and strings are counted separately: in mid$@$n the string and the number are both slot
// 0.
std::u16string_view S0(const THostCall& c) { return c.params[0].s; }
std::u16string_view S1(const THostCall& c) { return c.params[1].s; }

// One generator, seeded on first use from two random_device draws mixed with the steady clock,
// serves both rnd forms.
std::mt19937_64& Random() {
  static std::mt19937_64 gen([] {
    std::random_device rd;
    const auto t = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ t;
  }());
  return gen;
}

// Uniform in [0, 1) with 53 random bits.
double Random01() { return std::generate_canonical<double, 53>(Random()); }

// Logarithms fail on 0 (division by zero) and on negative numbers.
double CheckedLog(double x, double (*f)(double)) {
  if (x == 0) RaiseZeroDivide();
  if (x < 0) RaiseInvalidOp();
  return Checked1(f(x), x);
}

using NumFn = double (*)(double);
// Wraps a double-to-double function as a handler that reads N0 and writes c.n.
void AddUnary(THostFunctionList& l, const char16_t* name, NumFn fn) {
  AddHostFunction(l, name, [fn](THostCall& c) { c.n = fn(N0(c)); });
}

// Pads with spaces up to the truncated width; left puts them in front. Pad("ab", 5, true) gives "
// ab". A width at or below the length returns the text unchanged, never shortened.
std::u16string Pad(std::u16string_view s, double width, bool left, const TExecutive& exec) {
  const std::int64_t w = TruncClamped(width);
  std::u16string out(s);
  if (w > static_cast<std::int64_t>(s.size())) {
    if (static_cast<std::size_t>(w) > exec.maxStringLength) RaiseOutOfMemory();
    const std::size_t pad = static_cast<std::size_t>(w) - s.size();
    if (left) out.insert(0, pad, u' ');
    else out.append(pad, u' ');
  }
  return out;
}

// Copy(s, start, count) with 1-based start, clamped like the string routines
// of the original platform.
std::u16string Copy(std::u16string_view s, std::int64_t start, std::int64_t count) {
  if (start < 1) start = 1;
  // Copy("hello", 0, 3) gives "hel" after the start is raised to 1, Copy("hello", 4, 10) gives
  // "lo", and a start of 6 gives "".
  if (count <= 0 || start > static_cast<std::int64_t>(s.size())) return {};
  const std::size_t from = static_cast<std::size_t>(start - 1);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), s.size() - from);
  return std::u16string(s.substr(from, n));
}

std::filesystem::path ToPath(std::u16string_view name) { return std::filesystem::path(ToUtf8(name)); }

// Case-insensitive wildcard match with * and ?, as directory masks work.
bool MatchMask(std::u16string_view mask, std::u16string_view name) {
  // "*.*" also matches names without a dot.
  if (mask == u"*.*") mask = u"*";
  // starM remembers the last star and starN where its match began; on a mismatch the star takes
  // one more character and matching retries. "a*c" on "abbc" backtracks twice before c matches.
  std::size_t m = 0, n = 0, starM = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || UpperAscii(mask[m]) == UpperAscii(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == u'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::u16string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

// Entries of `folder` matching `mask`: files only (hidden ones included),
// or in directory mode sub-folders and files that are not hidden.
std::u16string FindEntries(std::u16string_view mask, std::u16string_view folder, bool dirMode) {
  // An empty folder yields an empty list instead of the current directory.
  if (folder.empty()) return {};
  std::u16string dir(folder);
  if (dir.back() != u'/' && dir.back() != u'\\') dir.push_back(u'/');
  std::error_code ec;
  std::filesystem::directory_iterator it(ToPath(dir), ec);
  // An unreadable folder gives an empty result, not an error.
  if (ec) return {};
  std::u16string out;
  // An error during iteration ends the listing with what was found so far.
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::u16string name = FromUtf8(it->path().filename().string());
    if (name == u"." || name == u"..") continue;
    if (!MatchMask(mask, name)) continue;
    std::error_code ec2;
    // If the type cannot be read, the entry counts as a file.
    const bool isDir = it->is_directory(ec2);
    if (dirMode) {
      // Directory mode lists folders and files but skips names starting with a dot; file mode
      // skips folders and keeps dot files.
      if (!name.empty() && name[0] == u'.') continue;  // hidden
    } else if (isDir) {
      continue;
    }
    // Names are joined by CR LF with none at the end, the form item$ and count@$ split.
    if (!out.empty()) out += u"\r\n";
    out += name;
  }
  return out;
}

std::u16string HexOf(double x) {
  // Truncates to int64, then reinterprets as unsigned, so -1 gives "FFFFFFFFFFFFFFFF".
  const std::uint64_t v = static_cast<std::uint64_t>(TruncToInt64(x));
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string out;
  std::uint64_t w = v;
  do {
    out.insert(out.begin(), digits[w & 15]);
    w >>= 4;
  } while (w);
  // At least two digits: 10 gives "0A".
  if (out.size() < 2) out.insert(out.begin(), u'0');
  return out;
}

}  // namespace

void RegisterNumericFunctions(THostFunctionList& l) {
  AddUnary(l, u"abs@n", [](double x) { return std::fabs(x); });
  AddUnary(l, u"ln@n", [](double x) { return CheckedLog(x, [](double v) { return std::log(v); }); });
  AddUnary(l, u"tan@n", [](double x) { return Checked1(std::tan(x), x); });
  AddUnary(l, u"rnd@n", [](double x) { return Checked1(Random01() * x, x); });
  AddUnary(l, u"cos@n", [](double x) { return Checked1(std::cos(x), x); });
  AddUnary(l, u"fix@n", [](double x) { return std::trunc(x); });
  AddUnary(l, u"sgn@n", [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
  AddUnary(l, u"sin@n", [](double x) { return Checked1(std::sin(x), x); });
  AddUnary(l, u"int@n", [](double x) { return std::floor(x); });
  AddUnary(l, u"exp@n", [](double x) { return Checked1(std::exp(x), x); });
  AddUnary(l, u"sqr@n", [](double x) { return Checked1(std::sqrt(x), x); });
  AddUnary(l, u"log2@n", [](double x) { return CheckedLog(x, [](double v) { return std::log2(v); }); });
  // Only non-finite input goes through Checked1.
  AddUnary(l, u"frac@n", [](double x) { return std::isfinite(x) ? x - std::trunc(x) : Checked1(x - std::trunc(x), x); });
  AddUnary(l, u"atan@n", [](double x) { return std::atan(x); });
  AddUnary(l, u"acos@n", [](double x) { return Checked1(std::acos(x), x); });
  AddUnary(l, u"asin@n", [](double x) { return Checked1(std::asin(x), x); });
  AddUnary(l, u"tanh@n", [](double x) { return std::tanh(x); });
  AddUnary(l, u"cosh@n", [](double x) { return Checked1(std::cosh(x), x); });
  AddUnary(l, u"sinh@n", [](double x) { return Checked1(std::sinh(x), x); });
  AddUnary(l, u"log10@n", [](double x) { return CheckedLog(x, [](double v) { return std::log10(v); }); });
  // ±1 return ±infinity directly, since (1 + x) / (1 - x) would divide by zero. For x = 0.5 the
  // quotient is 3 and the result ln 3 / 2 ≈ 0.549.
  AddUnary(l, u"atanh@n", [](double x) {
    if (x == 1) return HUGE_VAL;
    if (x == -1) return -HUGE_VAL;
    return CheckedLog(ScriptDiv(1 + x, 1 - x), [](double v) { return std::log(v); }) / 2;
  });
  // x + (x + 1)·√((x − 1)/(x + 1)) equals x + √(x² − 1) for x ≥ 1; |x| < 1 makes q negative. For x
  // = −2, q = 3 but the argument is about −3.73, so CheckedLog raises.
  AddUnary(l, u"acosh@n", [](double x) {
    const double q = ScriptDiv(x - 1, x + 1);
    if (q < 0) RaiseInvalidOp();
    const double arg = ScriptAdd(x, ScriptMul(x + 1, std::sqrt(q)));
    return CheckedLog(arg, [](double v) { return std::log(v); });
  });
  // ln(x + √(x² + 1)).
  AddUnary(l, u"asinh@n", [](double x) {
    const double arg = ScriptAdd(x, std::sqrt(ScriptAdd(ScriptMul(x, x), 1)));
    return CheckedLog(arg, [](double v) { return std::log(v); });
  });
  // Under the default rounding mode halves go to even: 2.5 gives 2, 3.5 gives 4.
  AddUnary(l, u"round@n", [](double x) { return std::nearbyint(x); });
  AddUnary(l, u"degtorad@n", [](double x) { return ScriptMul(x, 0.017453292519943295); });
  AddUnary(l, u"radtodeg@n", [](double x) { return ScriptMul(x, 57.29577951308232); });
  // Without an argument the value is in [0, 1); rnd@n scales it by x.
  AddHostFunction(l, u"rnd@", [](THostCall& c) { c.n = Random01(); });
  // atan2(x, y): angle of the point (x, y); x is the first argument.
  AddHostFunction(l, u"atan2@nn", [](THostCall& c) { c.n = std::atan2(N0(c), N1(c)); });
  // The length of the vector: arguments 3 and 4 give 5.
  AddHostFunction(l, u"modulo@nn", [](THostCall& c) {
    const double a = N1(c), b = N0(c);
    c.n = Checked(std::hypot(a, b), a, b);
  });
  // The first code unit's value, or 0 for an empty string.
  AddHostFunction(l, u"asc@$", [](THostCall& c) { c.n = S0(c).empty() ? 0 : S0(c)[0]; });
  AddHostFunction(l, u"len@$", [](THostCall& c) { c.n = static_cast<double>(S0(c).size()); });
  // Leading spaces and tabs are skipped; only an overflow reported by ScanNumberPrefix raises.
  AddHostFunction(l, u"val@$", [](THostCall& c) {
    std::u16string_view s = S0(c);
    std::size_t a = 0;
    while (a < s.size() && (s[a] == u' ' || s[a] == u'\t')) ++a;
    double v = 0;
    bool overflow = false;
    ScanNumberPrefix(s.substr(a), v, overflow);
    if (overflow) RaiseOverflow();
    c.n = v;
  });
  AddHostFunction(l, u"pnttonum@#", [](THostCall& c) {
    // The pointer's low 32 bits read as a signed 32-bit number.
    c.n = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uintptr_t>(c.params[0].p)));
  });
}

void RegisterStringFunctions(THostFunctionList& l) {
  AddHostFunction(l, u"lcase$@$", [](THostCall& c) {
    c.sNulFree = true;
    c.s.assign(S0(c));
    for (auto& ch : c.s) ch = LowerAscii(ch);
  });
  AddHostFunction(l, u"ucase$@$", [](THostCall& c) {
    c.sNulFree = true;
    c.s.assign(S0(c));
    for (auto& ch : c.s) ch = UpperAscii(ch);
  });
  AddHostFunction(l, u"ltrim$@$", [](THostCall& c) {
    c.sNulFree = true;
    std::u16string_view s = S0(c);
    std::size_t a = 0;
    while (a < s.size() && s[a] <= 32) ++a;
    c.s.assign(s.substr(a));
  });
  AddHostFunction(l, u"rtrim$@$", [](THostCall& c) {
    c.sNulFree = true;
    std::u16string_view s = S0(c);
    std::size_t b = s.size();
    while (b > 0 && s[b - 1] <= 32) --b;
    c.s.assign(s.substr(0, b));
  });
  AddHostFunction(l, u"chr$@n", [](THostCall& c) {
    // Keeps the low 16 bits of the truncated number: 65 and 65601 both give "A".
    c.s.assign(1, static_cast<char16_t>(static_cast<std::uint64_t>(TruncToInt64(N0(c))) & 0xFFFF));
  });
  AddHostFunction(l, u"hex$@n", [](THostCall& c) {
    c.sNulFree = true;
    c.s = HexOf(N0(c));
  });
  // Fifteen significant digits, with the host's decimal separator.
  AddHostFunction(l, u"str$@n", [](THostCall& c) { c.s = FormatGeneral(N0(c), 15, c.host.DecimalSeparator()); });
  AddHostFunction(l, u"mid$@$n", [](THostCall& c) {
    c.sNulFree = true;
    const std::int64_t p = TruncClamped(N0(c));
    // From position p to the end: with p = 3, "hello" gives "llo".
    c.s = Copy(S0(c), p, 2147483647);
  });
  AddHostFunction(l, u"ltab$@$n", [](THostCall& c) {
    c.sNulFree = true;
    // Spaces go after the text, left-aligning it; rtab$ puts them in front.
    c.s = Pad(S0(c), N0(c), false, c.exec);
  });
  AddHostFunction(l, u"rtab$@$n", [](THostCall& c) {
    c.sNulFree = true;
    c.s = Pad(S0(c), N0(c), true, c.exec);
  });
  AddHostFunction(l, u"left$@$n", [](THostCall& c) {
    c.sNulFree = true;
    c.s = Copy(S0(c), 1, TruncClamped(N0(c)));
  });
  AddHostFunction(l, u"right$@$n", [](THostCall& c) {
    c.sNulFree = true;
    std::u16string_view s = S0(c);
    const std::int64_t k = TruncClamped(N0(c));
    // k at or below 0 gives "", k at or above the length the whole string.
    if (k <= 0) c.s.clear();
    else if (k >= static_cast<std::int64_t>(s.size())) c.s.assign(s);
    else c.s.assign(s.substr(s.size() - static_cast<std::size_t>(k)));
  });
  // mid$(s$, count, start): the count comes first.
  AddHostFunction(l, u"mid$@$nn", [](THostCall& c) {
    c.sNulFree = true;
    const std::int64_t count = TruncClamped(N1(c));
    const std::int64_t start = TruncClamped(N0(c));
    // mid$("hello", 2, 3) takes 2 characters from position 3: "ll".
    c.s = Copy(S0(c), start, count);
  });
}

void RegisterListFunctions(THostFunctionList& l) {
  AddHostFunction(l, u"count@$", [](THostCall& c) {
    const std::u16string_view s = S0(c);
    // One more than the line ends found, so a text with no line end is one item.
    c.n = 1 + CountLineEnds(s, s.size());
  });
  AddHostFunction(l, u"item$@$n", [](THostCall& c) {
    c.sNulFree = true;
    // NaN raises; other values are clamped to 0 .. 1e9 and rounded, and an index below 1 gives "".
    double k = N0(c);
    if (std::isnan(k)) RaiseInvalidOp();
    if (k < 0) k = 0;
    if (k > 1000000000) k = 1000000000;
    const std::int64_t idx = static_cast<std::int64_t>(std::nearbyint(k));
    c.s.clear();
    if (idx < 1) return;
    const std::u16string_view s = S0(c);
    std::int64_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
      // CR, LF and CR LF each end one line: in "a\r\nb" item 2 is "b"; in "a\n\nb" item 2 is "".
      // An index past the last line gives "".
      if (i == s.size() || s[i] == u'\r' || s[i] == u'\n') {
        if (line == idx) {
          c.s.assign(s.substr(start, i - start));
          return;
        }
        if (i == s.size()) return;
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        start = i + 1;
        ++line;
      }
    }
  });
  AddHostFunction(l, u"opentext$@$", [](THostCall& c) {
    std::error_code ec;
    const std::filesystem::path path = ToPath(S0(c));
    std::ifstream f;
    // A directory or a file that will not open returns the literal "ERROR" instead of raising.
    if (!std::filesystem::is_directory(path, ec)) f.open(path, std::ios::binary);
    if (!f.is_open()) {
      c.s = u"ERROR";
      return;
    }
    constexpr std::size_t kMax = 99000000;
    std::string bytes;
    char buf[65536];
    // Reads in 64 KiB chunks; the last chunk may pass the 99,000,000-byte cap and is trimmed
    // afterwards.
    while (bytes.size() < kMax && f.read(buf, sizeof buf).gcount() > 0) {
      bytes.append(buf, static_cast<std::size_t>(f.gcount()));
      if (!f) break;
    }
    // Only a hard stream failure raises; end of file does not.
    if (f.bad()) throw EScriptError("File read error");
    if (bytes.size() > kMax) bytes.resize(kMax);
    c.s = FromCp1252(bytes);
  });
  AddHostFunction(l, u"savetext$@$$", [](THostCall& c) {
    std::error_code ec;
    // The path is the first string argument and the text the second.
    const std::filesystem::path path = ToPath(S1(c));
    std::ofstream f;
    if (!std::filesystem::is_directory(path, ec)) f.open(path, std::ios::binary | std::ios::trunc);
    if (!f.is_open()) {
      c.s = u"ERROR";
      return;
    }
    const std::string bytes = ToCp1252(S0(c));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (f.fail()) throw EScriptError("File write error");
    // Success returns ""; an open failure "ERROR"; a failed write raises.
    c.s.clear();
  });
  AddHostFunction(l, u"copytext$@$", [](THostCall& c) {
    c.host.SetClipboardText(std::u16string(S0(c)));
    c.s.clear();
  });
  AddHostFunction(l, u"pastetext$@", [](THostCall& c) { c.s = c.host.ClipboardText(); });
  // The mask is the first argument, the folder the second.
  AddHostFunction(l, u"findfile$@$$", [](THostCall& c) { c.s = FindEntries(S1(c), S0(c), false); });
  AddHostFunction(l, u"finddir$@$$", [](THostCall& c) { c.s = FindEntries(S1(c), S0(c), true); });
  AddHostFunction(l, u"message@$", [](THostCall& c) {
    c.host.ShowMessage(std::u16string(S0(c)));
    c.n = 0;
  });
  AddHostFunction(l, u"pause@n", [](THostCall& c) {
    // Seconds become rounded milliseconds: 1.5 gives 1500. NaN and negatives give 0, and the value
    // is capped at the int range.
    double ms = std::nearbyint(N0(c) * 1000);
    if (!(ms > 0)) ms = 0;
    if (ms > 2147483647.0) ms = 2147483647.0;
    c.host.Sleep(static_cast<int>(ms));
    c.n = 0;
  });
  AddHostFunction(l, u"number@#", [](THostCall& c) {
    c.n = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uintptr_t>(c.params[0].p)));
  });
  AddHostFunction(l, u"pointer#@n", [](THostCall& c) {
    // Rounds, keeps the low 32 bits and sign-extends: 4294967295 becomes -1.
    const std::int64_t r = RoundToInt64(N0(c));
    c.p = static_cast<std::intptr_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(r))));
  });
}

THostFunctionList BuildFunctionList(const THostFunctionList* callerFunctions) {
  THostFunctionList list;
  // Without caller functions the list holds only the built-ins.
  if (callerFunctions) list = *callerFunctions;
  RegisterNumericFunctions(list);
  RegisterStringFunctions(list);
  RegisterListFunctions(list);
  return list;
}

}  // namespace calvora::script
