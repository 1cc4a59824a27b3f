/*
 * Computes a label's geometry in printer dots from its lines, tape width, resolution and offset.
 * LayOutLabel counts the printed lines, checks the resolution and tape width, converts the tape to
 * dots, takes pitch, font size and y positions from PlaceLines, then measures the widest line
 * through the caller's callback to get the page length. Every fractional value goes through
 * RoundHalfEven, so halves round to the even neighbour. TapeWidth and TapeWidthFromPaper choose
 * the tape width a caller passes in.
 */
#include "presentation/LabelLayout.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace calvora::labels {

int RoundHalfEven(double x)
{
    // nearbyint rounds in the current mode; make sure it is round-to-nearest-even.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    return int(r);
}

int TapeWidthFromPaper(const LabelPaper &paper)
{
    switch (paper.code) {
    case kPaperUserDefined:
        // Whole millimetres: 125 tenths gives 12.
        return paper.widthTenthsMM / 10;
    case kPaperTape6mm:
        return 6;
    case kPaperTape9mm:
        return 9;
    case kPaperTape18mm:
        return 18;
    default:
        return kDefaultTapeWidthMM;
    }
}

int TapeWidth(int tapeWidthSetting, const LabelPaper &paper)
{
    // A setting of 0 or below falls back to the paper.
    return tapeWidthSetting > 0 ? tapeWidthSetting : TapeWidthFromPaper(paper);
}

int PrintedLineCount(const LabelLines &lines)
{
    int n = 0;
    // Lines "A", "B", "", "D" count 2: the line after the gap is never printed.
    while (n < kLabelLines && !lines[n].isEmpty())
        ++n;
    return n;
}

LinePlacement PlaceLines(int n, int L, int D, int y0)
{
    LinePlacement out;
    const double l = L;
    switch (n) {
    case 4:
        // Example: L = 142, D = 300: 35.5 - 9.47 = 26.03 gives pitch 26; 26 x 72 / 300 = 6.24
        // gives 6 points.
        out.pitch = RoundHalfEven(l / 4 - l / 15);
        out.fontPoints = RoundHalfEven(out.pitch * 72.0 / D);
        break;
    case 3:
        out.pitch = RoundHalfEven(l / 3 - l / 10);
        out.fontPoints = RoundHalfEven(out.pitch * 72.0 / D);
        break;
    case 2:
        out.pitch = RoundHalfEven(l / 2 - l / 10);
        out.fontPoints = RoundHalfEven(out.pitch * 72.0 / D - 1);
        break;
    // Covers one line and any other count, 0 included.
    default:
        // Example: L = 142, D = 300: 142 - 23.67 = 118.33 gives 118; 118 x 72 / 300 - 5 = 23.32
        // gives 23 points.
        out.pitch = RoundHalfEven(l - l / 6);
        out.fontPoints = RoundHalfEven(out.pitch * 72.0 / D - 5);
        break;
    }
    const int P = out.pitch;
    out.y[0] = y0;
    switch (n) {
    case 4:
        // Example: P = 26, L = 142, y0 = 0: y = 0, 31, 60, 87; the extra gap grows from 5 to 8 to
        // 9 dots.
        out.y[1] = P + RoundHalfEven(l / 30) + y0;
        out.y[2] = 2 * P + RoundHalfEven(l / 17) + y0;
        out.y[3] = 3 * P + RoundHalfEven(l / 15) + y0;
        break;
    case 3:
        out.y[1] = P + RoundHalfEven(l / 20) + y0;
        out.y[2] = 2 * P + RoundHalfEven(l / 10) + y0;
        break;
    case 2:
        out.y[1] = P + RoundHalfEven(l / 20) + y0;
        break;
    default:
        break;
    }
    return out;
}

int PaperLengthTenths(int M, int D)
{
    const double m = M;
    // Ten percent added to the widest line plus a quarter inch, in whole millimetres. Example: M =
    // 500, D = 300: 550 / 300 + 0.25 = 2.083 in, x 25.4 = 52.9 gives 53, so 530 tenths.
    return RoundHalfEven(((m + m * 0.1) / D + 0.25) * 25.4) * 10;
}

LabelLayoutResult LayOutLabel(const LabelLines &lines, int W, int D, int y0, const MeasureText &measure)
{
    LabelLayoutResult result;
    result.lineCount = PrintedLineCount(lines);
    // An empty first line gives no figures and no error: there is nothing to print.
    if (result.lineCount == 0)
        return result;
    if (D <= 0) {
        result.error = QStringLiteral("The label printer does not report its resolution (dots per inch).");
        return result;
    }
    if (W <= 0) {
        result.error = QStringLiteral("The label tape width is %1 mm; it must be above 0.").arg(W);
        return result;
    }
    LabelFigures f;
    f.tapeWidthMM = W;
    f.dpi = D;
    // 0.0393700787 inches per millimetre. Example: W = 12, D = 300: 141.73 gives L = 142.
    f.tapeDots = RoundHalfEven(W * 0.0393700787 * D);
    f.lineCount = result.lineCount;
    // A tiny product rounds to 0 dots, e.g. W = 1, D = 10 gives 0.39.
    if (f.tapeDots <= 0) {
        result.error = QStringLiteral("A %1 mm tape at %2 dots per inch is less than one dot wide.").arg(W).arg(D);
        return result;
    }
    const LinePlacement placement = PlaceLines(f.lineCount, f.tapeDots, D, y0);
    f.pitch = placement.pitch;
    f.fontPoints = placement.fontPoints;
    f.y = placement.y;
    // All four lines are measured, printed or not: the page is as long as the widest.
    for (const QString &line : lines)
        f.widestLine = std::max(f.widestLine, line.isEmpty() ? 0 : measure(line, f.fontPoints, D));
    // W is whole millimetres, so this is W x 10.
    f.paperWidthTenths = RoundHalfEven(W * 10.0);
    f.paperLengthTenths = PaperLengthTenths(f.widestLine, D);
    result.figures = f;
    return result;
}

}  // namespace calvora::labels
