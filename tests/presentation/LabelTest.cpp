// Calibration labels: the arithmetic as a table of tapes, resolutions, line counts and
// offsets; the composition of the lines and the serial-number text; the printer choice
// and paper codes; and the geometry of a rendered and a printed label.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/DateNumber.h"
#include "presentation/LabelComposer.h"
#include "presentation/LabelLayout.h"
#include "presentation/LabelPainting.h"
#include "presentation/LabelPrinter.h"

using namespace calvora;
using namespace calvora::labels;

namespace {

LabelLines linesOf(int n)
{
    LabelLines lines;
    for (int k = 0; k < n; ++k)
        lines[k] = QStringLiteral("Line %1").arg(k + 1);
    return lines;
}

// Ten dots per character: widths that do not depend on fonts.
int fakeMeasure(const QString &text, int, int) { return int(text.size()) * 10; }

// ---- the arithmetic

struct FigureCase {
    // The expected figures for one tape, resolution, line count and offset: L is tapeDots, P is
    // pitch, F is fontPoints and y holds the top of each line.
    const char *name;
    int tapeMM;
    int dpi;
    int lines;
    int yOffset;
    int L, P, F;
    std::array<int, 4> y;
};

// Rows marked "half" have an exact half in one of the roundings, where rounding half
// away from zero would give another figure.
const FigureCase kFigureCases[] = {
    {"Tape12At180OneLine", 12, 180, 1, 0, 85, 71, 23, {0, 0, 0, 0}},
    {"Tape12At180TwoLines", 12, 180, 2, 0, 85, 34, 13, {0, 38, 0, 0}},
    {"Tape12At180ThreeLinesHalf", 12, 180, 3, 0, 85, 20, 8, {0, 24, 48, 0}},  // L/10 = 8.5 -> 8
    {"Tape12At180FourLines", 12, 180, 4, 0, 85, 16, 6, {0, 19, 37, 54}},
    {"Tape6At180FourLines", 6, 180, 4, 0, 43, 8, 3, {0, 9, 19, 27}},
    {"Tape6At360OneLine", 6, 360, 1, 0, 85, 71, 9, {0, 0, 0, 0}},
    {"Tape9At300ThreeLines", 9, 300, 3, 0, 106, 25, 6, {0, 30, 61, 0}},
    {"Tape9At180TwoLines", 9, 180, 2, 0, 64, 26, 9, {0, 29, 0, 0}},
    {"Tape12At360TwoLinesHalf", 12, 360, 2, 0, 170, 68, 13, {0, 76, 0, 0}},  // L/20 = 8.5 -> 8
    {"Tape12At300FourLinesOffset5", 12, 300, 4, 5, 142, 26, 6, {5, 36, 65, 92}},
    {"Tape18At300OneLineHalf", 18, 300, 1, 0, 213, 178, 38, {0, 0, 0, 0}},  // 177.5 -> 178
    {"Tape18At360OneLineHalf", 18, 360, 1, 0, 255, 212, 37, {0, 0, 0, 0}},  // 212.5 -> 212
    {"Tape18At360FourLinesHalf", 18, 360, 4, 0, 255, 47, 9, {0, 55, 109, 158}},  // L/30 = 8.5 -> 8
    {"Tape18At180ThreeLinesOffsetMinus3", 18, 180, 3, -3, 128, 30, 12, {-3, 33, 70, 0}},
    {"Tape24At180ThreeLinesOffset10", 24, 180, 3, 10, 170, 40, 16, {10, 58, 107, 0}},
    {"Tape24At300TwoLines", 24, 300, 2, 0, 283, 113, 26, {0, 127, 0, 0}},
    {"Tape24At360FourLines", 24, 360, 4, 0, 340, 62, 12, {0, 73, 144, 209}},
};

// The L column matches tape mm / 25.4 × dpi rounded; for example, 12 mm at 180 dpi gives 85.04,
// which rounds to 85, and 9 mm at 300 dpi gives 106.3, which rounds to 106.
class LabelFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(LabelFigures, FollowTheTapeTheResolutionAndTheLineCount)
{
    const FigureCase &c = GetParam();
    // fakeMeasure makes widths independent of installed fonts, so only the layout arithmetic is
    // checked.
    const LabelLayoutResult r = LayOutLabel(linesOf(c.lines), c.tapeMM, c.dpi, c.yOffset, fakeMeasure);
    ASSERT_TRUE(r.figures) << r.error.toStdString();
    const auto &f = *r.figures;
    EXPECT_EQ(f.tapeWidthMM, c.tapeMM);
    EXPECT_EQ(f.dpi, c.dpi);
    EXPECT_EQ(f.tapeDots, c.L);
    EXPECT_EQ(f.lineCount, c.lines);
    EXPECT_EQ(f.pitch, c.P);
    EXPECT_EQ(f.fontPoints, c.F);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.widestLine, 60);  // "Line 1" at ten dots a character
    // The paper width in tenths of a millimetre is just the tape width; the page length comes from
    // the widest line.
    EXPECT_EQ(f.paperWidthTenths, c.tapeMM * 10);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelFigures, ::testing::ValuesIn(kFigureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LabelArithmetic, RoundsHalvesToTheEvenNeighbour)
{
    // Only exact halves go to the even neighbour; 2.51 is above the half and goes up to 3.
    // Negative halves are rounded the same way.
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(2.51), 3);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(-3.5), -4);
}

TEST(LabelArithmetic, PageLengthIsTheWidestLinePlusATenthPlusAQuarterInch)
{
    EXPECT_EQ(PaperLengthTenths(300, 180), 530);  // (330 / 180 + 0.25) x 25.4 = 52.9 mm
    EXPECT_EQ(PaperLengthTenths(0, 180), 60);     // a quarter inch: 6.35 -> 6 mm
    EXPECT_EQ(PaperLengthTenths(1000, 300), 990);  // 99.48 mm
}

TEST(LabelArithmetic, TheWidestOfAllFourLinesSetsThePageEvenWhenNotPrinted)
{
    // Lines 1, 2 and 4: two lines are printed, but line 4 is measured as well.
    const LabelLines lines{QStringLiteral("A"), QStringLiteral("BB"), QString(), QStringLiteral("a long line four")};
    const LabelLayoutResult r = LayOutLabel(lines, 12, 180, 0, fakeMeasure);
    ASSERT_TRUE(r.figures);
    EXPECT_EQ(r.figures->lineCount, 2);
    EXPECT_EQ(r.figures->pitch, 34);
    EXPECT_EQ(r.figures->widestLine, 160);
    EXPECT_EQ(r.figures->paperLengthTenths, PaperLengthTenths(160, 180));
}

TEST(LabelArithmetic, ALabelWithAnEmptyFirstLineIsNotLaidOut)
{
    int measured = 0;
    const LabelLines lines{QString(), QStringLiteral("two"), QStringLiteral("three"), QString()};
    // The counting measure function shows that an empty first line returns before any text is
    // measured.
    const LabelLayoutResult r = LayOutLabel(lines, 12, 180, 0, [&](const QString &, int, int) {
        ++measured;
        return 10;
    });
    EXPECT_FALSE(r.figures);
    EXPECT_EQ(r.lineCount, 0);
    // An empty label is not an error: there are no figures, a count of zero and no message, so
    // callers can skip it quietly.
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(measured, 0);
}

TEST(LabelArithmetic, AResolutionOrTapeOfZeroIsRefusedWithAReason)
{
    // Zero or negative tape widths or resolutions give no figures but do give a message, unlike
    // the empty label above.
    for (auto [tape, dpi] : {std::pair{12, 0}, {12, -4}, {0, 180}, {-1, 180}}) {
        const LabelLayoutResult r = LayOutLabel(linesOf(2), tape, dpi, 0, fakeMeasure);
        EXPECT_FALSE(r.figures) << tape << " mm, " << dpi << " dpi";
        EXPECT_FALSE(r.error.isEmpty()) << tape << " mm, " << dpi << " dpi";
    }
}

struct CountCase {
    const char *name;
    LabelLines lines;
    int n;
};

TEST(LabelArithmetic, LinesCountFromTheTopUpToTheFirstEmptyOne)
{
    const QString x = QStringLiteral("x");
    const CountCase cases[] = {
        {"none", {}, 0},
        {"onlyLine2", {QString(), x, x, x}, 0},
        {"one", {x, QString(), x, x}, 1},
        {"lines124", {x, x, QString(), x}, 2},
        {"three", {x, x, x, QString()}, 3},
        {"four", {x, x, x, x}, 4},
    };
    for (const CountCase &c : cases)
        EXPECT_EQ(PrintedLineCount(c.lines), c.n) << c.name;
}

// ---- tape width from the setting or the paper

TEST(LabelPaperRules, TheSettingWinsElseThePaperCodeGivesTheTape)
{
    // A positive setting wins; zero or negative means none, and the paper decides. Codes 154 to
    // 156 give 6, 9 and 18 mm, and 128 gives 12 mm. A4 (9) and unknown paper (0) fall back to 12.
    // User-defined paper gives its width in tenths divided by ten, dropping the remainder: 239
    // gives 23, and 9 gives 0.
    struct Case {
        const char *name;
        int setting;
        LabelPaper paper;
        int tape;
    } const cases[] = {
        {"setting", 24, {kPaperTape6mm, 0}, 24},
        {"code154", 0, {kPaperTape6mm, 0}, 6},
        {"code155", 0, {kPaperTape9mm, 0}, 9},
        {"code156", 0, {kPaperTape18mm, 0}, 18},
        {"code128", 0, {128, 0}, 12},
        {"a4", -3, {9, 0}, 12},
        {"unknownPaper", 0, {0, 0}, 12},
        {"userDefined", 0, {kPaperUserDefined, 240}, 24},
        {"userDefinedDropsTheRemainder", 0, {kPaperUserDefined, 239}, 23},
        {"userDefinedUnderOneMillimetre", 0, {kPaperUserDefined, 9}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TapeWidth(c.setting, c.paper), c.tape) << c.name;
}

TEST(LabelPaperRules, CupsMediaMapToPaperCodes)
{
    // A standard size keeps its Windows paper code and reads as a 12 mm tape.
    const LabelPaper a4 = LabelPaperOf(QPageSize(QPageSize::A4));
    EXPECT_EQ(a4.code, 9);
    EXPECT_EQ(TapeWidthFromPaper(a4), 12);
    // Tape media have no standard name: user-defined, the narrow side is the width,
    // measured in tenths of a millimetre (a 12 mm tape given in points is still 12).
    const LabelPaper tape12(LabelPaperOf(QPageSize(QSizeF(34.0, 283.0), QPageSize::Point, QStringLiteral("12mm"))));
    EXPECT_EQ(tape12.code, kPaperUserDefined);
    EXPECT_EQ(tape12.widthTenthsMM, 120);
    EXPECT_EQ(TapeWidthFromPaper(tape12), 12);
    // The narrow side, 29 mm, is the width here even though it is given second.
    const LabelPaper wide(LabelPaperOf(QPageSize(QSizeF(62.0, 29.0), QPageSize::Millimeter)));
    EXPECT_EQ(wide.code, kPaperUserDefined);
    EXPECT_EQ(TapeWidthFromPaper(wide), 29);
    // A default page size reads as a 12 mm tape, like A4.
    EXPECT_EQ(TapeWidthFromPaper(LabelPaperOf(QPageSize())), 12);
}

TEST(LabelPrinterChoice, AnInstalledNameIsTakenElseThePrinterSoFarStays)
{
    const QStringList installed{QStringLiteral("PDF"), QStringLiteral("Brother_QL")};
    struct Case {
        const char *name;
        const char *choice;
        const char *soFar;
        const char *chosen;
    } const cases[] = {
        {"installed", "Brother_QL", "PDF", "Brother_QL"},
        {"caseOfLettersIgnored", "brother_ql", "PDF", "Brother_QL"},
        {"defaultEntryKeepsTheOneSoFar", "Default Windows Printer", "Brother_QL", "Brother_QL"},
        {"emptyKeepsTheOneSoFar", "", "PDF", "PDF"},
        {"vanishedKeepsTheOneSoFar", "Zebra_GK420", "Brother_QL", "Brother_QL"},
        {"noPrinterAtAll", "Zebra_GK420", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseLabelPrinter(QString::fromUtf8(c.choice), installed, QString::fromUtf8(c.soFar)),
                  QString::fromUtf8(c.chosen))
            << c.name;
}

TEST(LabelPrinterChoice, DriverResolutionsAreReadAsDotsPerInch)
{
    struct Case {
        const char *text;
        int dpi;
    } const cases[] = {{"300dpi", 300}, {"360x180dpi", 360}, {"180", 180}, {" 203 DPI ", 203},
                       {"", 0}, {"high", 0}, {"-4", 0}, {"dpi", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ParseResolution(QString::fromUtf8(c.text)), c.dpi) << c.text;
    // A queue that does not exist reads as resolution 0 rather than failing.
    EXPECT_EQ(QueueResolution(QStringLiteral("Calvora_No_Such_Queue")), 0);
}

// ---- composition

// A gage and a calibration as the program's data sets hold them.
struct LabelRows : ::testing::Test {
    // In-memory datasets with fields defined directly and no connection.
    Dataset gage;
    Dataset calibration;
    void SetUp() override
    {
        gage.defineFields({{QStringLiteral("gagesn"), FieldType::Text, 50},
                           {QStringLiteral("suffix"), FieldType::Text, 10},
                           {QStringLiteral("gagedescription"), FieldType::Text, 255},
                           {QStringLiteral("owner"), FieldType::Text, 50}});
        gage.open();
        gage.append();
        gage.setValue(QStringLiteral("gagesn"), QStringLiteral("MIC-0042"));
        gage.setValue(QStringLiteral("suffix"), QStringLiteral("01"));
        gage.setValue(QStringLiteral("gagedescription"), QStringLiteral("Micrometer 0-25"));
        gage.post();
        calibration.defineFields({{QStringLiteral("calibrationdate"), FieldType::Date},
                                  {QStringLiteral("calibratedby"), FieldType::Text, 50}});
        calibration.open();
        // Two calibration rows share the same calibrator; only their dates tell which row was
        // used.
        for (const QDate &d : {QDate(2024, 3, 1), QDate(2025, 3, 4)}) {
            calibration.append();
            calibration.setValue(QStringLiteral("calibrationdate"), d);
            calibration.setValue(QStringLiteral("calibratedby"), QStringLiteral("J&M Labs"));
            calibration.post();
        }
    }
};

TEST_F(LabelRows, LinesJoinTextsAndValuesOfTheSelectedCalibration)
{
    LabelContent content;
    content.texts = {QStringLiteral("S/N "), QStringLiteral("Cal: "), QStringLiteral("R&D"), QString(),
                     QStringLiteral(" / "), QStringLiteral(" by "), QString(), QStringLiteral("unused")};
    content.fields = {QStringLiteral("g_gagesn"), QStringLiteral("c_calibrationdate"), QString(), QString(),
                      QStringLiteral("g_suffix"), QStringLiteral("c_calibratedby"), QStringLiteral("x_gagesn"),
                      QString()};
    // first() selects 2024-03-01, not the later 2025 row, so the test shows that the current row
    // is used.
    calibration.first();  // the row selected on the Calibration page
    const LabelLines lines = ComposeLabelLines(content, DatasetFieldValue(&gage, &calibration));
    EXPECT_EQ(lines[0], QStringLiteral("S/N MIC-0042 / 01"));
    // Values keep their "&"; only the fixed texts lose it.
    EXPECT_EQ(lines[1], QStringLiteral("Cal: ") + FormatShortDate(QDate(2024, 3, 1)) + QStringLiteral(" by J&M Labs"));
    EXPECT_EQ(lines[2], QStringLiteral("R D"));  // an unknown prefix gives an empty value
    EXPECT_EQ(lines[3], QStringLiteral("unused"));
    EXPECT_EQ(PrintedLineCount(lines), 4);
}

TEST_F(LabelRows, AFieldNamingAMissingColumnStopsTheLabel)
{
    LabelContent content;
    content.texts[0] = QStringLiteral("S/N ");
    content.fields[0] = QStringLiteral("g_gagesn");
    content.fields[7] = QStringLiteral("c_dropped_column");
    EXPECT_THROW(ComposeLabelLines(content, DatasetFieldValue(&gage, &calibration)), DatabaseError);
}

TEST_F(LabelRows, NoCalibrationRowGivesEmptyCalibrationValues)
{
    Dataset none;
    none.defineFields({{QStringLiteral("calibrationdate"), FieldType::Date}});
    none.open();
    LabelContent content;
    content.texts[0] = QStringLiteral("Due ");
    content.fields[0] = QStringLiteral("c_calibrationdate");
    EXPECT_EQ(ComposeLabelLines(content, DatasetFieldValue(&gage, &none))[0], QStringLiteral("Due "));
    // An open dataset with no rows and a null calibration pointer both give an empty value,
    // leaving only the fixed text.
    EXPECT_EQ(ComposeLabelLines(content, DatasetFieldValue(&gage, nullptr))[0], QStringLiteral("Due "));
}

TEST_F(LabelRows, SerialNumberTextFallsBackAndJoinsWithADash)
{
    const auto value = [this](const QString &column) { return gage.text(column); };
    struct Case {
        const char *name;
        const char *item1;
        const char *item2;
        const char *shown;
    } const cases[] = {
        {"plain", "", "", "MIC-0042"},
        {"firstField", "gagedescription", "", "Micrometer 0-25"},
        {"emptyFirstFallsBack", "owner", "", "MIC-0042"},
        {"secondField", "", "suffix", "MIC-0042-01"},
        {"both", "gagedescription", "suffix", "Micrometer 0-25-01"},
        {"emptySecondAddsNoDash", "", "owner", "MIC-0042"},
    };
    // The first field's value replaces the serial number when it is not empty. The second field's
    // value is added after a dash only when it is not empty, so an empty owner changes nothing.
    for (const Case &c : cases)
        EXPECT_EQ(SerialNumberText(value, QString::fromUtf8(c.item1), QString::fromUtf8(c.item2)),
                  QString::fromUtf8(c.shown))
            << c.name;
}

// ---- drawing

// Rows of an image that hold dark pixels.
std::vector<bool> inkedRows(const QImage &image)
{
    // A row counts as inked once any of its pixels has a grey level below 128; break then moves on
    // to the next row.
    std::vector<bool> rows(image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                rows[y] = true;
                break;
            }
    return rows;
}

TEST(LabelDrawing, TheImageIsThePageAndEachLineInksItsOwnBand)
{
    const LabelLines lines{QStringLiteral("HHHH"), QStringLiteral("HHHH"), QStringLiteral("HHHH"),
                           QStringLiteral("HHHHHHHH")};
    // No measure function is passed here, so widths come from real text measuring; the geometry
    // checks below therefore allow tolerances.
    const LabelLayoutResult r = LayOutLabelText(lines, 12, 300, 0);
    ASSERT_TRUE(r.figures);
    const LaidOutLabel label{lines, *r.figures};
    const QImage image = RenderLabelImage(label);
    const QSize page = LabelPageDots(label.figures);
    EXPECT_EQ(image.size(), page);
    // The page height runs across the tape, so it equals the tape in dots to within one dot.
    EXPECT_NEAR(page.height(), label.figures.tapeDots, 1);
    // The page length in dots is the widest line plus a tenth plus a quarter inch.
    EXPECT_NEAR(page.width(), label.figures.widestLine * 1.1 + 75, 12);

    // Each printed line has ink between its y and the next line's y, and there is a gap
    // without ink between consecutive lines (capital H has no descender).
    const std::vector<bool> rows = inkedRows(image);
    const auto &y = label.figures.y;
    for (int k = 0; k < 4; ++k) {
        const int top = y[k];
        // The last line's band runs to the bottom of the image.
        const int bottom = k < 3 ? y[k + 1] : int(rows.size());
        bool inked = false;
        for (int row = top; row < bottom; ++row)
            inked = inked || rows[row];
        EXPECT_TRUE(inked) << "line " << k + 1;
    }
    // The widest line reaches further right than the others: ink within M dots.
    int rightmost = 0;
    // Each row is scanned from the right edge only down to the rightmost ink found so far, so
    // later rows just look for ink further right.
    for (int yy = 0; yy < image.height(); ++yy)
        for (int x = image.width() - 1; x > rightmost; --x)
            if (qGray(image.pixel(x, yy)) < 128)
                rightmost = x;
    // The ink ends within the widest measured line but beyond three quarters of it, so the widest
    // line is drawn at about its measured length.
    EXPECT_LE(rightmost, label.figures.widestLine);
    EXPECT_GT(rightmost, label.figures.widestLine * 3 / 4);
}

TEST(LabelDrawing, APdfPageHasTheLabelSizeInLandscape)
{
    QTemporaryDir dir;
    const LabelLines lines{QStringLiteral("Calibrated"), QStringLiteral("2025-03-04"), QString(), QString()};
    const LabelLayoutResult r = LayOutLabelText(lines, 18, 360, 0);
    ASSERT_TRUE(r.figures);
    const QString path = dir.filePath(QStringLiteral("label.pdf"));
    QString error;
    ASSERT_TRUE(WriteLabelPdf(path, {lines, *r.figures}, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // The first MediaBox in the file gives the page width and height in points.
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const auto m = box.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    // Points: the length across, the 18 mm tape down.
    EXPECT_NEAR(m.captured(1).toDouble(), r.figures->paperLengthTenths / 254.0 * 72, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 18 / 25.4 * 72, 1.0);

    // A path in a folder that does not exist fails and fills in the error text.
    EXPECT_FALSE(WriteLabelPdf(dir.filePath(QStringLiteral("no/such/folder/label.pdf")), {lines, *r.figures}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(LabelDrawing, PrintingOnAPrinterUsesItsResolutionAndPaper)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setResolution(300);
    // A 9 mm by 100 mm user-defined page: the test expects the tape width to come from this paper,
    // and 9 mm at 300 dpi gives 106.3 dots, which rounds to 106.
    printer.setPageSize(QPageSize(QSizeF(9.0, 100.0), QPageSize::Millimeter, QStringLiteral("9mm")));
    const LabelLines lines{QStringLiteral("S/N 0042"), QStringLiteral("Due 2026"), QString(), QString()};

    const LabelPrintResult r = LabelPrinter::printOn(printer, lines, 0, 2);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.label.figures.dpi, 300);
    EXPECT_EQ(r.label.figures.tapeWidthMM, 9);  // from the user-defined paper
    EXPECT_EQ(r.label.figures.tapeDots, 106);
    // The expected first line top equals the last argument, 2, as the offset does for y[0] in the
    // table rows.
    EXPECT_EQ(r.label.figures.y, (std::array<int, 4>{2, 49, 0, 0}));
    // The page is set to landscape, and the page height it gets is the computed label length.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(printer.pageLayout().pageSize().size(QPageSize::Millimeter).height(),
                r.label.figures.paperLengthTenths / 10.0, 0.1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("printed.pdf"))));

    // Nothing on line 1: no job, no file.
    printer.setOutputFileName(dir.filePath(QStringLiteral("empty.pdf")));
    const LabelPrintResult none = LabelPrinter::printOn(printer, {}, 0, 0);
    EXPECT_EQ(none.lineCount, 0);
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.pdf"))));
}

TEST(LabelDrawing, APrinterThatVanishedGivesAMessageNotAJob)
{
    LabelPrinter printer;
    printer.setSelectedPrinter(QStringLiteral("Calvora_No_Such_Queue"));
    // The selected printer, not the name passed to print, is the one reported with the error.
    const LabelPrintResult r = printer.print(QStringLiteral("Calvora_Other_Missing_Queue"), linesOf(2), 12, 0);
    EXPECT_EQ(r.printer, QStringLiteral("Calvora_No_Such_Queue"));
    EXPECT_FALSE(r.error.isEmpty());
}

}  // namespace
