// Judging readings against limits: simple acceptance and guard bands, the test
// uncertainty ratio, the verdict on a whole calibration, and reading typed numbers and
// tolerances.
#include <gtest/gtest.h>

#include "calibration/DecisionRule.h"
#include "calibration/MeasuredNumber.h"
#include "calibration/ToleranceInput.h"

using namespace calvora;

namespace {

// Tests the pure judging functions: single readings against limits under a simple rule or a guard
// band, the test uncertainty ratio and its text, rule codes, the combined verdict from as-found
// and as-left readings, and the parsing of typed numbers and tolerance text into limits. Each
// group is a table of parameterized cases whose expected values are worked out from the limits and
// uncertainties given.
const DecisionRule kSimple{};
// A guard band with factor 1.0, so its band width equals the uncertainty.
const DecisionRule kGuard{DecisionRule::Kind::GuardBand, 1.0};

struct ReadingCase {
    const char *name;
    Limits limits;
    double uncertainty;
    DecisionRule rule;
    double reading;
    const char *verdict;
};

class ReadingVerdict : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingVerdict, FollowsTheRule)
{
    const ReadingCase &c = GetParam();
    // The verdict is compared as text, so Pass* and Fail* mark the conditional verdicts.
    EXPECT_EQ(VerdictText(JudgeReading(c.reading, c.limits, c.uncertainty, c.rule)), QLatin1String(c.verdict));
}

const Limits kTen{9.990, 10.010};
// Limits around a nominal of 10.000, 0.005 below and 0.020 above.
const Limits kAsymmetric{9.995, 10.020};  // 10.000 -0.005/+0.020

// With kTen and u = 0.002, the band reaches 0.002 on each side of each limit. 10.008 is on the
// inner edge and passes plainly; 10.009 and 10.010 are conditional passes; 10.011 and 10.012 are
// conditional fails; 10.013 fails. Factor 2.0 doubles the band to 0.004, so 10.007 is already a
// conditional pass. With u = 0.010 the band meets in the middle, so even 10.000 is conditional,
// and readings up to 10.020 are conditional fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingVerdict,
    ::testing::Values(
        ReadingCase{"GuardClearOfTheBand", kTen, 0.002, kGuard, 10.007, "Pass"},
        ReadingCase{"GuardOnTheInnerEdge", kTen, 0.002, kGuard, 10.008, "Pass"},
        ReadingCase{"GuardInTheBand", kTen, 0.002, kGuard, 10.009, "Pass*"},
        ReadingCase{"GuardOnTheLimit", kTen, 0.002, kGuard, 10.010, "Pass*"},
        ReadingCase{"GuardJustOutside", kTen, 0.002, kGuard, 10.011, "Fail*"},
        ReadingCase{"GuardOnTheOuterEdge", kTen, 0.002, kGuard, 10.012, "Fail*"},
        ReadingCase{"GuardBeyondTheBand", kTen, 0.002, kGuard, 10.013, "Fail"},
        ReadingCase{"GuardBelowTheLowerLimit", kTen, 0.002, kGuard, 9.989, "Fail*"},
        ReadingCase{"GuardWithoutUncertaintyIsSimple", kTen, 0, kGuard, 10.010, "Pass"},
        ReadingCase{"GuardFactorWidensTheBand", kTen, 0.002, DecisionRule{DecisionRule::Kind::GuardBand, 2.0}, 10.007,
                    "Pass*"},
        ReadingCase{"SimpleInside", kTen, 0.002, kSimple, 10.009, "Pass"},
        ReadingCase{"SimpleOnTheLimit", kTen, 0.002, kSimple, 9.990, "Pass"},
        ReadingCase{"SimpleOutside", kTen, 0.002, kSimple, 10.011, "Fail"},
        ReadingCase{"AsymmetricHighPasses", kAsymmetric, 0.002, kGuard, 10.017, "Pass"},
        ReadingCase{"AsymmetricLowInTheBand", kAsymmetric, 0.002, kGuard, 9.996, "Pass*"},
        ReadingCase{"AsymmetricLowOutside", kAsymmetric, 0.002, kSimple, 9.994, "Fail"},
        ReadingCase{"ClosedZoneCentreIsConditional", kTen, 0.010, kGuard, 10.000, "Pass*"},
        ReadingCase{"ClosedZoneOutsideIsConditionalFail", kTen, 0.010, kGuard, 10.015, "Fail*"},
        ReadingCase{"ClosedZoneFarOutsideFails", kTen, 0.010, kGuard, 10.021, "Fail"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DecisionRuleChecks, ClosedZoneTurAndCodes)
{
    EXPECT_FALSE(AcceptanceZoneClosed(kTen, 0.002, kGuard));
    // For kTen the half span is 0.010; a guard band of 0.010 leaves no plain-pass zone, while the
    // simple rule never closes it.
    EXPECT_TRUE(AcceptanceZoneClosed(kTen, 0.010, kGuard));  // w equals half the span
    EXPECT_FALSE(AcceptanceZoneClosed(kTen, 0.010, kSimple));

    // The expected ratios match half the span divided by the uncertainty: 0.010/0.002 = 5.0, and
    // 0.010/0.003 ≈ 3.33, shown as 3.3:1.
    EXPECT_EQ(TurText(TestUncertaintyRatio(kTen, 0.002)), QStringLiteral("5.0:1"));
    EXPECT_FALSE(TurTooLow(TestUncertaintyRatio(kTen, 0.002)));
    EXPECT_EQ(TurText(TestUncertaintyRatio(kTen, 0.003)), QStringLiteral("3.3:1"));
    EXPECT_TRUE(TurTooLow(TestUncertaintyRatio(kTen, 0.003)));
    // 0.010/0.0025 is exactly 4.0, which is not too low, so the cut-off excludes 4.0 itself.
    EXPECT_FALSE(TurTooLow(TestUncertaintyRatio(kTen, 0.0025)));  // exactly 4.0:1
    // Zero uncertainty gives an empty text.
    EXPECT_EQ(TurText(TestUncertaintyRatio(kTen, 0)), QString());

    // Each valid code survives a round trip through fromCode and code().
    for (const char *code : {"simple", "guard:1", "guard:1.5"})
        EXPECT_EQ(DecisionRule::fromCode(QLatin1String(code))->code(), QLatin1String(code));
    // A bare "guard" reads as a guard band with factor 1.
    EXPECT_EQ(DecisionRule::fromCode(QStringLiteral("guard")), kGuard);
    // An empty, missing, negative or non-numeric factor and an unknown kind all give an empty
    // result.
    for (const char *bad : {"", "guard:", "guard:-1", "guard:x", "strict"})
        EXPECT_FALSE(DecisionRule::fromCode(QLatin1String(bad))) << bad;
}

struct CalibrationCase {
    const char *name;
    std::vector<ReadingVerdicts> readings;
    CalibrationVerdict verdict;
};

class CalibrationDecision : public ::testing::TestWithParam<CalibrationCase> {};

TEST_P(CalibrationDecision, FromAsFoundAndAsLeft)
{
    const CalibrationVerdict v = DecideCalibration(GetParam().readings);
    EXPECT_EQ(CalibrationVerdictText(v), CalibrationVerdictText(GetParam().verdict));
    // Exactly the Adjusted and Fail verdicts open an out-of-tolerance event.
    EXPECT_EQ(OpensOutOfTolerance(v), v == CalibrationVerdict::Adjusted || v == CalibrationVerdict::Fail);
}

using V = Verdict;
using C = CalibrationVerdict;
// Each pair is as-found, then as-left, with None meaning not judged. A failing as-left makes the
// whole calibration Fail. A failing as-found with a passing as-left makes it Adjusted. A failing
// as-found with no as-left stays Fail. Conditional verdicts count like plain ones, and nothing
// judged gives None.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalibrationDecision,
    ::testing::Values(
        CalibrationCase{"AllFoundPass", {{V::Pass, V::None}, {V::ConditionalPass, V::None}}, C::Pass},
        CalibrationCase{"FoundPassLeftPass", {{V::Pass, V::Pass}}, C::Pass},
        CalibrationCase{"FoundFailLeftPass", {{V::Fail, V::Pass}, {V::Pass, V::None}}, C::Adjusted},
        CalibrationCase{"FoundConditionalFailLeftConditionalPass", {{V::ConditionalFail, V::ConditionalPass}}, C::Adjusted},
        CalibrationCase{"LeftFails", {{V::Fail, V::Pass}, {V::Pass, V::ConditionalFail}}, C::Fail},
        CalibrationCase{"FoundFailsWithoutLeft", {{V::Fail, V::Pass}, {V::Fail, V::None}}, C::Fail},
        CalibrationCase{"NothingJudged", {{V::None, V::None}}, C::None},
        CalibrationCase{"NoReadings", {}, C::None}),
    [](const auto &info) { return std::string(info.param.name); });

struct NumberCase {
    const char *name;
    const char *locale;
    const char *typed;
    bool readable;
    double value;
    const char *shown;  // in C notation, decimals kept
};

class TypedNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TypedNumber, KeepsItsDecimals)
{
    const NumberCase &c = GetParam();
    // The locale is taken from the case, so the same text can read differently per locale.
    const auto n = ParseMeasuredNumber(QString::fromUtf8(c.typed), QLocale(QLatin1String(c.locale)));
    // An unreadable text gives an empty result; the early return skips the value checks.
    ASSERT_EQ(bool(n), c.readable);
    if (!n)
        return;
    EXPECT_DOUBLE_EQ(n->value, c.value);
    EXPECT_EQ(n->text(), QLatin1String(c.shown));
}

// The shown text keeps the decimals typed, so "12.500" is not cut to 12.5. German accepts both the
// comma and C notation. Under en_US a comma is refused rather than read as a thousands separator.
// A Unicode minus, a plus sign and an exponent are accepted; words and blank text are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNumber,
    ::testing::Values(NumberCase{"TrailingZerosStay", "en_US", "12.500", true, 12.5, "12.500"},
                      NumberCase{"GermanComma", "de_DE", "10,007", true, 10.007, "10.007"},
                      NumberCase{"CNotationInGermany", "de_DE", "10.007", true, 10.007, "10.007"},
                      NumberCase{"CommaIsNoGroupSeparator", "en_US", "10,007", false, 0, ""},
                      NumberCase{"UnicodeMinus", "en_US", "\u22120.25", true, -0.25, "-0.25"},
                      NumberCase{"PlusSign", "en_US", "+3", true, 3, "3"},
                      NumberCase{"Exponent", "en_US", "125e-3", true, 0.125, "0.125"},
                      NumberCase{"Words", "en_US", "ok", false, 0, ""},
                      NumberCase{"Empty", "en_US", "  ", false, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct ToleranceCase {
    const char *name;
    const char *typed;
    const char *lower;  // empty: refused
    const char *upper;
};

class LimitsInput : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(LimitsInput, GivesAbsoluteLimits)
{
    const ToleranceCase &c = GetParam();
    // The nominal is 10.0 with 3 decimals, so limits derived from a relative tolerance are shown
    // with at least 3 decimals.
    const ToleranceInput input = ParseToleranceInput(QString::fromUtf8(c.typed), MeasuredNumber{10.0, 3}, QLocale::c());
    const auto &limits = input.limits;
    // An empty lower text marks a case that must be refused with a reason in problem.
    if (!*c.lower) {
        EXPECT_FALSE(limits);
        EXPECT_FALSE(input.problem.isEmpty());
        return;
    }
    ASSERT_TRUE(limits) << input.problem.toStdString();
    EXPECT_EQ(limits->lower.text(), QLatin1String(c.lower));
    EXPECT_EQ(limits->upper.text(), QLatin1String(c.upper));
}

// For "± 0.01" around 10.000 the limits are 9.990 and 10.010. "+-0.0125" keeps four decimals:
// 9.9875 and 10.0125. In an asymmetric tolerance the second part lies below the nominal with or
// without a minus sign. Absolute ranges keep their typed decimals. A reversed range, a negative
// tolerance and text like a percentage are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitsInput,
    ::testing::Values(ToleranceCase{"PlusMinusSign", "± 0.01", "9.990", "10.010"},
                      ToleranceCase{"PlusMinusLetters", "+-0.0125", "9.9875", "10.0125"},
                      ToleranceCase{"Asymmetric", "+0.02/\u22120.005", "9.995", "10.020"},
                      ToleranceCase{"AsymmetricWithoutMinus", "+0.02/0.005", "9.995", "10.020"},
                      ToleranceCase{"Absolute", "9.98 .. 10.03", "9.98", "10.03"},
                      ToleranceCase{"AbsoluteWithTo", "9.98 to 10.03", "9.98", "10.03"},
                      ToleranceCase{"LowerAboveUpper", "10.03 .. 9.98", "", ""},
                      ToleranceCase{"NegativeTolerance", "± -1", "", ""},
                      ToleranceCase{"Unreadable", "about 1%", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
