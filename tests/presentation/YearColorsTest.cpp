/*
 * Checks how the year colour scheme, built from five colour settings and a start-year text box,
 * labels a due date. ApplyColourSettings turns the box text and the colours into a
 * YearColourScheme. LabelColour reads that scheme with a due date, a frequency and a FixedClock.
 * PatchColourLabel reads it with a plain QDate for today. The year style counts years from the
 * start year around the cycle: with start 2011 and five colours, a 2013 due date gets style (2013
 * - 2011) % 5 + 1 = 3. Not-due, zero-frequency and before-the-start dates each get their own
 * style, colour and month text.
 */
#include <gtest/gtest.h>

#include "presentation/YearColors.h"
#include "common/Clock.h"

using namespace calvora;

namespace {

// Five distinct year colours (settings integers, red in the low byte) and a four-year
// cycle whose fifth colour repeats the first.
constexpr std::array<int, 5> kFive{0x000099, 0x003333, 0x003300, 0x663300, 0x800000};
// Same as kFive except that the fifth entry equals the first, which is what makes the scheme use a
// cycle of four.
constexpr std::array<int, 5> kFour{0x000099, 0x003333, 0x003300, 0x663300, 0x000099};

enum class Cycle { Five, Four };

struct LabelCase {
    const char *name;
    const char *startYear;
    Cycle cycle;
    QDate today;
    // A QVariant, so the cases can pass a date, a date-time, text or nothing and show which of
    // them count as a due date.
    QVariant due;
    // Also a QVariant: an integer, text such as "6" and a null value are each tried, and the null
    // one acts as zero.
    QVariant frequency;
    LabelStyle style;
    int yearStyle;  // 1..5 for LabelStyle::Year
    // Expected month text: the due month for styled and unstyled labels, "N/A" when not due, and
    // "0" for zero frequency, even before the start year.
    const char *month;
};

// Most cases use this date; the before-the-start cases use 2009-06-01 instead, so that their 2010
// due date still lies after today.
const QDate kToday(2012, 3, 10);

// Worked example: a 2015 due date with start 2011 gives (2015 - 2011) % 4 + 1 = 1 in the four-year
// cycle but 4 % 5 + 1 = 5 in the five-year one. Start texts 1999, 2051 and "abc" all give the same
// result as 2011.
const LabelCase kLabelCases[] = {
    {"ThirdYearOfTheCycleTakesYear3Color", "2011", Cycle::Five, kToday, QDate(2013, 5, 20), 12, LabelStyle::Year, 3, "5"},
    {"SixthYearStartsTheCycleAgain", "2011", Cycle::Five, kToday, QDate(2016, 1, 1), 12, LabelStyle::Year, 1, "1"},
    {"FifthYearTakesYear5ColorInAFiveYearCycle", "2011", Cycle::Five, kToday, QDate(2015, 7, 1), 6, LabelStyle::Year, 5, "7"},
    {"EqualFirstAndFifthColorsMakeAFourYearCycle", "2011", Cycle::Four, kToday, QDate(2015, 7, 1), 6, LabelStyle::Year, 1, "7"},
    {"LaterStartYearShiftsTheCycle", "2013", Cycle::Five, kToday, QDate(2013, 12, 1), 12, LabelStyle::Year, 1, "12"},
    {"YearBeforeTheStartHasNoColor", "2011", Cycle::Five, QDate(2009, 6, 1), QDate(2010, 2, 1), 12, LabelStyle::Unstyled, 0, "2"},
    {"YearBeforeTheStartWithZeroFrequencyShowsZero", "2011", Cycle::Five, QDate(2009, 6, 1), QDate(2010, 2, 1), 0,
     LabelStyle::Unstyled, 0, "0"},
    {"DueTodayIsNotDue", "2011", Cycle::Five, kToday, kToday, 12, LabelStyle::None, 0, "N/A"},
    {"DueInThePastIsNotDue", "2011", Cycle::Five, kToday, QDate(2011, 1, 1), 12, LabelStyle::None, 0, "N/A"},
    {"NoDueDateIsNotDue", "2011", Cycle::Five, kToday, QVariant(), 12, LabelStyle::None, 0, "N/A"},
    {"EmptyTextDueDateIsNotDue", "2011", Cycle::Five, kToday, QStringLiteral(""), 12, LabelStyle::None, 0, "N/A"},
    {"UnreadableTextDueDateIsNotDue", "2011", Cycle::Five, kToday, QStringLiteral("soon"), 12, LabelStyle::None, 0, "N/A"},
    // The due date is compared as a date-time with the start of today.
    {"DueLaterTodayCountsAsAfterToday", "2011", Cycle::Five, kToday, QDateTime(kToday, QTime(10, 0)), 12,
     LabelStyle::Year, 2, "3"},
    {"IsoTextDueDateIsRead", "2011", Cycle::Five, kToday, QStringLiteral("2013-05-20"), 12, LabelStyle::Year, 3, "5"},
    {"ZeroFrequencyIsRed", "2011", Cycle::Five, kToday, QDate(2012, 8, 10), 0, LabelStyle::ZeroFrequency, 0, "0"},
    {"EmptyFrequencyCountsAsZero", "2011", Cycle::Five, kToday, QDate(2012, 8, 10), QVariant(), LabelStyle::ZeroFrequency, 0, "0"},
    {"TextFrequencyIsReadAsANumber", "2011", Cycle::Five, kToday, QDate(2012, 8, 10), QStringLiteral("6"), LabelStyle::Year, 2, "8"},
    {"StartYearBelow2011StartsIn2011", "1999", Cycle::Five, kToday, QDate(2013, 5, 20), 12, LabelStyle::Year, 3, "5"},
    {"StartYearNotANumberStartsIn2011", "abc", Cycle::Five, kToday, QDate(2013, 5, 20), 12, LabelStyle::Year, 3, "5"},
    {"StartYearAbove2050StartsIn2011", "2051", Cycle::Five, kToday, QDate(2013, 5, 20), 12, LabelStyle::Year, 3, "5"},
};

class LabelColourRule : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelColourRule, GivesStyleColourAndMonth)
{
    const LabelCase &c = GetParam();
    const std::array<int, 5> &colours = c.cycle == Cycle::Five ? kFive : kFour;
    // Not const, because ApplyColourSettings takes the text by reference and may rewrite it, as
    // the StartYear cases show.
    QString text = QString::fromLatin1(c.startYear);
    const YearColourScheme scheme = ApplyColourSettings(text, colours);

    // The clock reads 15:30, later than the 10:00 due time in DueLaterTodayCountsAsAfterToday, so
    // that case passes only if the due value is compared with the start of today rather than with
    // the clock's time.
    const FixedClock clock(QDateTime(c.today, QTime(15, 30)));
    const ColourLabel label = LabelColour(scheme, c.due, c.frequency, clock);

    EXPECT_EQ(label.style, c.style);
    EXPECT_EQ(label.monthText, QString::fromLatin1(c.month));
    // Only the Year style carries a year number; the other styles are checked against their fixed
    // colour, or for Unstyled against no valid colour at all.
    switch (c.style) {
    case LabelStyle::Year:
        EXPECT_EQ(label.yearStyle, c.yearStyle);
        // Year styles run 1..5, so the expected colour is the setting at index yearStyle - 1; for
        // example, style 3 reads colours[2].
        EXPECT_EQ(label.colour, ColourFromValue(colours[size_t(c.yearStyle - 1)]));
        break;
    case LabelStyle::None:
        EXPECT_EQ(label.colour, QColor(0xC0, 0xC0, 0xC0));
        break;
    case LabelStyle::ZeroFrequency:
        EXPECT_EQ(label.colour, QColor(0xFF, 0x00, 0x00));
        break;
    case LabelStyle::Unstyled:
        EXPECT_FALSE(label.colour.isValid());
        break;
    }
}

// The case names become the test names, so each one must be unique and use only characters gtest
// accepts in a name.
INSTANTIATE_TEST_SUITE_P(Cases, LabelColourRule, ::testing::ValuesIn(kLabelCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct StartYearCase {
    const char *name;
    const char *text;
    int startYear;
    const char *textAfter;  // what the year box shows afterwards
};

// These cases accept 2011, 2030 and 2050, and they replace 1999, 2051 and "abc" with 2011 while
// leaving the box text as typed. Only the empty box is rewritten, to "2011".
const StartYearCase kStartYearCases[] = {
    {"DefaultYear", "2011", 2011, "2011"},
    {"YearInRange", "2030", 2030, "2030"},
    {"LastYear", "2050", 2050, "2050"},
    {"TooEarly", "1999", 2011, "1999"},
    {"TooLate", "2051", 2011, "2051"},
    {"NotANumber", "abc", 2011, "abc"},
    {"EmptyBoxShows2011", "", 2011, "2011"},
};

class StartYear : public ::testing::TestWithParam<StartYearCase> {};

TEST_P(StartYear, IsReadFromTheYearBox)
{
    const StartYearCase &c = GetParam();
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(ApplyColourSettings(text, kFive).startYear, c.startYear);
    EXPECT_EQ(text, QString::fromLatin1(c.textAfter));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartYear, ::testing::ValuesIn(kStartYearCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The cycle length is 4 when the first and fifth colours are equal and 5 otherwise, even when all
// five colours are the same.
TEST(YearColourScheme, CycleFollowsTheFirstAndFifthColours)
{
    QString text = QStringLiteral("2011");
    EXPECT_EQ(ApplyColourSettings(text, kFive).cycleLength, 5);
    EXPECT_EQ(ApplyColourSettings(text, kFour).cycleLength, 4);
    // All five left at "None": one colour for every year, still a cycle of four.
    EXPECT_EQ(ApplyColourSettings(text, {12632256, 12632256, 12632256, 12632256, 12632256}).cycleLength, 4);
}

// Not due (a past or missing date) gives the grey of LabelStyle::None but "--" as month text, and
// a due date before the start year gives an empty optional. Zero frequency gives red with "0". A
// due date of 2013-11-02 gives (2013 - 2011) % 5 + 1 = 3, read from kFive[2].
TEST(CalibrationPagePatch, ShowsDashesWhenNotDueKeepsWhatItShowedBeforeTheCycle)
{
    QString text = QStringLiteral("2011");
    const YearColourScheme scheme = ApplyColourSettings(text, kFive);

    const auto past = PatchColourLabel(scheme, QDate(2011, 1, 1), 12, kToday);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->colour, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(past->monthText, QStringLiteral("--"));

    const auto none = PatchColourLabel(scheme, QVariant(), 12, kToday);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->monthText, QStringLiteral("--"));

    EXPECT_FALSE(PatchColourLabel(scheme, QDate(2010, 2, 1), 12, QDate(2009, 6, 1)));

    const auto zero = PatchColourLabel(scheme, QDate(2012, 8, 10), 0, kToday);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->colour, QColor(Qt::red));
    EXPECT_EQ(zero->monthText, QStringLiteral("0"));

    const auto due = PatchColourLabel(scheme, QDate(2013, 11, 2), 12, kToday);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->colour, ColourFromValue(kFive[2]));
    EXPECT_EQ(due->monthText, QStringLiteral("11"));
}

// Black text is expected on the light value and also on an invalid colour, and white on the dark
// value.
TEST(LabelText, ReadsOnDarkAndLightColours)
{
    EXPECT_EQ(LabelTextColour(ColourFromValue(0x800000)), QColor(Qt::white));  // navy
    EXPECT_EQ(LabelTextColour(ColourFromValue(0x99FFFF)), QColor(Qt::black));  // light yellow
    EXPECT_EQ(LabelTextColour(QColor()), QColor(Qt::black));
}

}  // namespace
