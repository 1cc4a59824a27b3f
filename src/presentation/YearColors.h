#pragma once
// The yearly colour labels: each gage gets the colour of the year in which its next
// calibration is due, from a repeating cycle of five (or four) year colours starting at
// a chosen year, together with the due month. The Find Gage grid's "Label" column and
// the Calibration page's colour patch both use the rule here. Qt Core/Gui only.

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace calvora {

class Clock;

inline constexpr int kFirstStartYear = 2011;  // also the fallback of a bad first-year text
inline constexpr int kLastStartYear = 2050;
inline constexpr int kYearColourCount = 5;
// The settings' colour integers: red in the low byte, then green, then blue.
inline constexpr int kNoneColourValue = 0xC0C0C0;          // silver
inline constexpr int kZeroFrequencyColourValue = 0x0000FF; // red

// A settings colour integer (red in the low byte) as a QColor.
QColor ColourFromValue(int value);

// What ApplyColourSettings derives from the colour settings.
struct YearColourScheme {
    int startYear = kFirstStartYear;
    int cycleLength = 5;  // 4 when the first and fifth colours are equal
    std::array<int, kYearColourCount> yearColours{kNoneColourValue, kNoneColourValue, kNoneColourValue,
                                                  kNoneColourValue, kNoneColourValue};
};

// 4 when `colours`' first and fifth entries are equal, else 5.
int CycleLength(const std::array<int, kYearColourCount> &colours);

// Derives the scheme from the "First Year" text and the five year colours. An empty
// text is replaced by "2011" (the caller shows it in the year box); a text that is not
// a number, or a year outside 2011 to 2050, starts the cycle in 2011.
YearColourScheme ApplyColourSettings(QString &startYearText, const std::array<int, kYearColourCount> &colours);

// How a label is coloured.
enum class LabelStyle {
    None,           // silver: no due date, or due today or earlier
    Unstyled,       // the cell's normal colour: due in a year before the cycle starts
    ZeroFrequency,  // red: due after today without a calibration interval
    Year,           // the colour of the due year in the cycle
};

struct ColourLabel {
    LabelStyle style = LabelStyle::None;
    int yearStyle = 0;  // 1 to 5 for LabelStyle::Year, else 0
    QColor colour;      // invalid for LabelStyle::Unstyled
    QString monthText;  // the grid's text: "N/A", "0" or the month 1 to 12
};

// The label of a gage due on `dueDate` (a date or date-time; null or empty for none)
// with calibration interval `frequency` (a number; empty counts as 0). The due date is
// compared as a date-time with the start of `today`.
ColourLabel LabelColour(const YearColourScheme &scheme, const QVariant &dueDate, const QVariant &frequency,
                        const QDate &today);
ColourLabel LabelColour(const YearColourScheme &scheme, const QVariant &dueDate, const QVariant &frequency,
                        const Clock &clock);

// What the Calibration page's colour patch and month text show for the current gage:
// silver and "--" when it is not due after today; nothing (keep what is shown) when it
// is due in a year before the cycle starts; otherwise the label's colour and month text.
std::optional<ColourLabel> PatchColourLabel(const YearColourScheme &scheme, const QVariant &dueDate,
                                            const QVariant &frequency, const QDate &today);

// Black or white, whichever reads better on `background`.
QColor LabelTextColour(const QColor &background);

}  // namespace calvora
