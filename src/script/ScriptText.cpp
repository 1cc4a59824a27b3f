/*
 * Conversions between script text and numbers or byte encodings. Numbers are formatted by having
 * snprintf print them in exponent form and rearranging its digits. They are parsed by collecting
 * the accepted characters into an ASCII buffer that std::from_chars reads, so the decimal point
 * may be any chosen character. Case folding only touches a-z, and the UTF-8 and Windows-1252
 * conversions replace what they cannot represent instead of failing.
 */
#include "ScriptText.h"

#include "common/Windows1252.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace calvora::script {

std::u16string FromAscii(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  // Each byte becomes the code unit of the same value, so bytes above 0x7F map to U+0080..U+00FF.
  for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

std::u16string FormatGeneral(double x, int digits, char16_t decimalSep) {
  if (std::isnan(x)) return u"NAN";
  if (std::isinf(x)) return x > 0 ? u"INF" : u"-INF";
  if (x == 0) return u"0";
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  char buf[64];
  // With digits - 1 decimals, exactly `digits` significant digits are printed; x = 1500 with 15
  // digits prints 1.50000000000000e+03.
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
  // buf: [-]d.ddddde[+-]xx
  const char* p = buf;
  bool negative = false;
  if (*p == '-') { negative = true; ++p; }
  std::string mant;
  while (*p && *p != 'e') {
    if (*p != '.') mant.push_back(*p);
    ++p;
  }
  int exp10 = 0;
  // atoi reads the signed exponent, so +03 becomes 3.
  if (*p == 'e') exp10 = std::atoi(p + 1);
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
  // Value is 0.mant * 10^(exp10 + 1).
  const int e = exp10 + 1;
  std::string out;
  if (negative) out.push_back('-');
  // A placeholder byte stands in for the separator while building in a char buffer, since
  // decimalSep may not fit in a char.
  const char sep = '\x01';  // replaced by decimalSep below
  // Example: 1500 gives mant 15, exp10 3 and e 4, and the last branch pads it to 1500; 0.00015
  // gives e -3 and 0.00015; 1.5e-5 gives e -4 and 1.5E-5.
  if (e > digits || e < -3) {
    out.push_back(mant[0]);
    if (mant.size() > 1) {
      out.push_back(sep);
      out.append(mant, 1, std::string::npos);
    }
    out.push_back('E');
    out.append(std::to_string(exp10));
  } else if (e <= 0) {
    out.push_back('0');
    out.push_back(sep);
    // -e zeros follow the point: e = -3 yields 0.000 before the digits.
    out.append(static_cast<std::size_t>(-e), '0');
    out.append(mant);
  } else {
    if (static_cast<int>(mant.size()) <= e) {
      out.append(mant);
      out.append(static_cast<std::size_t>(e) - mant.size(), '0');
    } else {
      out.append(mant, 0, static_cast<std::size_t>(e));
      out.push_back(sep);
      out.append(mant, static_cast<std::size_t>(e), std::string::npos);
    }
  }
  std::u16string res;
  res.reserve(out.size());
  for (char c : out) res.push_back(c == sep ? decimalSep : static_cast<char16_t>(c));
  return res;
}

static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::size_t ScanNumberPrefix(std::u16string_view text, double& value, bool& overflow,
                             char16_t decimalSep, char16_t altDecimalSep) {
  value = 0;
  overflow = false;
  std::size_t i = 0;
  const std::size_t n = text.size();
  std::string ascii;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') ascii.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) { ascii.push_back(static_cast<char>(text[i])); ++i; ++digits; }
  std::size_t end = i;
  // Either separator is accepted, and the point becomes part of `end` only if a digit stands on at
  // least one side of it.
  if (i < n && (text[i] == decimalSep || text[i] == altDecimalSep)) {
    std::size_t j = i + 1;
    std::string frac;
    while (j < n && IsDigit(text[j])) { frac.push_back(static_cast<char>(text[j])); ++j; }
    // A point with no digit on either side is left unscanned; ".5" scans as 0.5.
    if (digits > 0 || !frac.empty()) {
      ascii.push_back('.');
      ascii.append(frac);
      digits += frac.size();
      end = j;
      i = j;
    }
  }
  // Only a sign or a bare point was seen: no number starts here.
  if (digits == 0) return 0;
  if (i < n && (text[i] == u'E' || text[i] == u'e')) {
    std::size_t j = i + 1;
    std::string ex = "e";
    if (j < n && (text[j] == u'+' || text[j] == u'-')) {
      if (text[j] == u'-') ex.push_back('-');
      ++j;
    }
    std::size_t ed = 0;
    while (j < n && IsDigit(text[j])) { ex.push_back(static_cast<char>(text[j])); ++j; ++ed; }
    // An E without digits, as in "12e" or "12e+", is left out, and the scan ends after 12.
    if (ed > 0) {
      ascii.append(ex);
      end = j;
    }
  }
  double v = 0;
  auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
  // from_chars reports both huge and tiny values as out of range.
  if (res.ec == std::errc::result_out_of_range) {
    // Far too large or far too small: tell them apart by the decimal
    // magnitude (position of the first significant digit plus exponent).
    long long magnitude = 0;
    const std::size_t epos = ascii.find('e');
    const std::string mant = ascii.substr(0, epos);
    const std::size_t point = mant.find('.');
    // Example: mant 0.000123 has its point at 1 and its first significant digit at 5, so the
    // magnitude is -(5-1-1) = -3; 123 gives 3.
    const std::size_t intEnd = point == std::string::npos ? mant.size() : point;
    const std::size_t first = mant.find_first_of("123456789");
    if (first == std::string::npos) {
      magnitude = -1;
    } else if (first < intEnd) {
      magnitude = static_cast<long long>(intEnd - first);
    } else {
      magnitude = -static_cast<long long>(first - intEnd - 1);
    }
    if (epos != std::string::npos) {
      const std::string ex = ascii.substr(epos + 1);
      const bool neg = !ex.empty() && ex[0] == '-';
      long long ev = 0;
      for (char c : ex) {
        // Digits past about nine are ignored so that ev cannot overflow; such exponents are far
        // beyond a double's range anyway.
        if (c >= '0' && c <= '9') ev = ev < 100000000 ? ev * 10 + (c - '0') : ev;
      }
      magnitude += neg ? -ev : ev;
    }
    v = 0;
    // So 123e400 (magnitude 403) overflows, while 0.000123e-400 (magnitude -403) becomes 0 without
    // overflow.
    if (magnitude > 0) overflow = true;
  } else if (res.ec != std::errc()) {
    return 0;
  }
  // A parse that yields infinity is also reported as overflow, with value 0.
  if (std::isinf(v)) { overflow = true; v = 0; }
  value = v;
  return end;
}

bool ConvertWholeNumber(std::u16string_view text, double& value) {
  bool overflow = false;
  const std::size_t used = ScanNumberPrefix(text, value, overflow);
  // Uses '.' as the only point, and the scan must consume every code unit, so " 1" and "1x" both
  // fail.
  return used > 0 && used == text.size() && !overflow;
}

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

std::u16string UpperAscii(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = UpperAscii(c);
  return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = UpperAscii(a[i]), y = UpperAscii(b[i]);
    // The folded code units decide, so "abc" sorts before "ABD"; with an equal prefix, the shorter
    // text comes first.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else {
      int extra = 0;
      char32_t min = 0;
      if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; min = 0x80; }
      else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; min = 0x800; }
      else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; min = 0x10000; }
      else { extra = -1; }
      // A bad lead byte, or a sequence cut off by the end of the input, becomes U+FFFD.
      if (extra < 0 || i + static_cast<std::size_t>(extra) >= n) {
        cp = 0xFFFD;
      } else {
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
          const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
          if ((cc & 0xC0) != 0x80) { ok = false; break; }
          cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, values above U+10FFFF and surrogate code points are rejected; len stays
        // 1, so only the lead byte is replaced and decoding resumes at the next byte.
        if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
          len = static_cast<std::size_t>(extra) + 1;
        } else {
          cp = 0xFFFD;
        }
      }
    }
    // Code points above the BMP become a surrogate pair: U+1F600 gives 0xF600, then D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // Only a high surrogate directly followed by a low one is combined; either half on its own
    // becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string FromCp1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    out.push_back(calvora::Windows1252ToUnicode(b));
  }
  return out;
}

std::string ToCp1252(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s) {
    const int b = calvora::UnicodeToWindows1252(c);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

int CountLineEnds(std::u16string_view text, std::size_t end) {
  if (end > text.size()) end = text.size();
  int lines = 0;
  for (std::size_t i = 0; i < end; ++i) {
    // CR always counts and LF only when no CR precedes it, so CR LF counts once; an end that falls
    // between the two counts the CR alone.
    if (text[i] == u'\r') ++lines;
    else if (text[i] == u'\n' && !(i > 0 && text[i - 1] == u'\r')) ++lines;
  }
  return lines;
}

}  // namespace calvora::script
