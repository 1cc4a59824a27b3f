/*
 * Checks that ReadTypedDate sorts typed text into Empty, Date or NotADate and returns the date
 * read in the locale's short format or as ISO year-month-day. A fixed today keeps the
 * two-digit-year cases from shifting. A second test checks that NotADateMessage quotes the trimmed
 * text and shows both accepted formats.
 */
#include <gtest/gtest.h>

#include "layouts/TypedDate.h"

using namespace calvora::layouts;

namespace {

using Kind = TypedDate::Kind;

struct TypedCase {
    const char *name;
    const char *locale;
    const char *text;
    Kind kind;
    QDate date;
};

// With today in 2025, the two-digit cases below give "74" as 2074 (within fifty years ahead) but
// "80" as 1980, because 2080 would be more than fifty years away.
const QDate kToday(2025, 6, 15);

class TypedDates : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedDates, ReadInTheUsersShortFormatOrIso)
{
    const TypedCase &c = GetParam();
    // The locale is built from its name for each case, so the same digits read differently:
    // "15/3/2026" has no month 15 in en_US and is NotADate, while en_GB reads "15/03/2026" as 15
    // March.
    const TypedDate typed = ReadTypedDate(QString::fromUtf8(c.text), QLocale(QString::fromLatin1(c.locale)), kToday);
    EXPECT_EQ(typed.kind, c.kind);
    // Only NotADate and Empty cases expect a default (invalid) QDate, so a wrongly accepted text
    // fails here as well as on the kind.
    EXPECT_EQ(typed.date, c.date);
}

// The name lambda gives each instance its case name in test reports, so every case name must be
// unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedDates,
    ::testing::Values(
        TypedCase{"BlankIsNoDate", "en_US", "   ", Kind::Empty, {}},
        TypedCase{"UsFourDigitYear", "en_US", "3/15/2026", Kind::Date, QDate(2026, 3, 15)},
        TypedCase{"UsTwoDigitYear", "en_US", "3/15/26", Kind::Date, QDate(2026, 3, 15)},
        TypedCase{"UsLeadingZeros", "en_US", "03/05/2026", Kind::Date, QDate(2026, 3, 5)},
        TypedCase{"UsDayFirstIsNotADate", "en_US", "15/3/2026", Kind::NotADate, {}},
        TypedCase{"BritishDayFirst", "en_GB", "15/03/2026", Kind::Date, QDate(2026, 3, 15)},
        TypedCase{"BritishSingleDigits", "en_GB", "5/3/2026", Kind::Date, QDate(2026, 3, 5)},
        TypedCase{"GermanDots", "de_DE", "15.03.26", Kind::Date, QDate(2026, 3, 15)},
        TypedCase{"GermanFourDigitYear", "de_DE", "1.2.2027", Kind::Date, QDate(2027, 2, 1)},
        TypedCase{"IsoInAnyLocale", "de_DE", "2026-03-15", Kind::Date, QDate(2026, 3, 15)},
        TypedCase{"IsoSingleDigits", "en_US", "2026-3-5", Kind::Date, QDate(2026, 3, 5)},
        TypedCase{"IsoOutOfRangeIsNotADate", "en_US", "2026-02-30", Kind::NotADate, {}},
        TypedCase{"SurroundingBlanksIgnored", "en_US", " 3/15/2026 ", Kind::Date, QDate(2026, 3, 15)},
        // Two-digit years fall within fifty years of today.
        TypedCase{"TwoDigitYearLateCenturyIsPast", "en_US", "1/1/80", Kind::Date, QDate(1980, 1, 1)},
        TypedCase{"TwoDigitYearSoonIsFuture", "en_US", "1/1/74", Kind::Date, QDate(2074, 1, 1)},
        TypedCase{"WordsAreNotADate", "en_US", "next week", Kind::NotADate, {}},
        TypedCase{"HalfTypedIsNotADate", "en_US", "3/15/", Kind::NotADate, {}},
        TypedCase{"FebruaryThirtiethIsNotADate", "en_US", "2/30/2026", Kind::NotADate, {}}),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

TEST(TypedDateMessage, NamesTheTextAndBothFormats)
{
    // The surrounding blanks must not appear inside the quotes. Only the "12/31/" and "-12-31"
    // parts are checked, so the sample year in each format is left open.
    const QString message = NotADateMessage(QStringLiteral(" 15/3/2026 "), QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(message.contains(QStringLiteral("\"15/3/2026\""))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("12/31/"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("-12-31"))) << message.toStdString();
}

}  // namespace
