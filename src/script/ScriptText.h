// Text helpers shared by the script engine: number conversion and formatting,
// case-insensitive comparison, UTF-8 and Windows-1252 conversion.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calvora::script {

// A list of text lines (assembly text, PRINT output, source lines).
using TStringList = std::vector<std::u16string>;

// Number in general format with up to `digits` significant digits: fixed
// notation unless the decimal exponent is above `digits` or the value is
// below 0.0001, then d.dddE[-]x ("1E20", "1.5E-7"). NaN and infinities are
// "NAN", "INF", "-INF".
std::u16string FormatGeneral(double x, int digits, char16_t decimalSep = u'.');

// Scans the longest number at the start of `text`: optional sign, digits,
// optional decimal point and digits, optional exponent (E or e, optional
// sign, digits). A point is either `decimalSep` or `altDecimalSep`.
// Returns the number of code units used (0 when no number starts there).
// `overflow` tells that the value does not fit in a double.
std::size_t ScanNumberPrefix(std::u16string_view text, double& value, bool& overflow,
                             char16_t decimalSep = u'.', char16_t altDecimalSep = u'.');

// True when the whole text is one number in the form above (finite double).
bool ConvertWholeNumber(std::u16string_view text, double& value);

char16_t UpperAscii(char16_t c);
char16_t LowerAscii(char16_t c);
std::u16string UpperAscii(std::u16string_view s);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Compares with the letters a-z taken as A-Z, code unit by code unit.
int CompareNoCase(std::u16string_view a, std::u16string_view b);

std::u16string FromAscii(std::string_view s);
std::u16string FromUtf8(std::string_view s);   // invalid sequences become U+FFFD
std::string ToUtf8(std::u16string_view s);     // lone surrogates become U+FFFD
std::u16string FromCp1252(std::string_view bytes);
std::string ToCp1252(std::u16string_view s);   // characters outside it become '?'

// Number of line ends (CR LF, CR or LF) in text[0, end).
int CountLineEnds(std::u16string_view text, std::size_t end);

}  // namespace calvora::script
