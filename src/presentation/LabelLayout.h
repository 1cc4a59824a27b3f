#pragma once
// The arithmetic of a calibration label: from the four composed lines, the tape width,
// the printer's resolution and the vertical offset to the line count, the tape width in
// dots, the line pitch, the font size, the y position of each printed line and the page
// size. No painting here: the width of a text is asked of a caller-supplied measure, so
// the figures can be checked without fonts.

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace calvora::labels {

inline constexpr int kLabelLines = 4;
using LabelLines = std::array<QString, kLabelLines>;

// Paper codes of the printer's current paper, as the label rules know them.
inline constexpr int kPaperTape6mm = 154;
inline constexpr int kPaperTape9mm = 155;
inline constexpr int kPaperTape18mm = 156;
inline constexpr int kPaperUserDefined = 256;
inline constexpr int kDefaultTapeWidthMM = 12;  // every other paper

// The printer's current paper: its code and, for a user-defined size, its width in
// tenths of a millimetre.
struct LabelPaper {
    int code = 0;
    int widthTenthsMM = 0;
};

// x rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double x);

// The tape width the paper gives: a user-defined size its width in whole millimetres
// (remainder dropped), 154 -> 6, 155 -> 9, 156 -> 18, anything else 12.
int TapeWidthFromPaper(const LabelPaper &paper);
// TapeWidthMM when above 0, else the paper's tape width.
int TapeWidth(int tapeWidthSetting, const LabelPaper &paper);

// The number of lines printed: the non-empty lines counted from the top, stopping at
// the first empty one (lines 1, 2 and 4 filled print two lines).
int PrintedLineCount(const LabelLines &lines);

// Everything PrintLabel works out. Lengths in printer dots unless named otherwise.
struct LabelFigures {
    int tapeWidthMM = 0;      // W
    int dpi = 0;              // D
    int tapeDots = 0;         // L = R(W x 0.0393700787 x D)
    int lineCount = 0;        // n
    int pitch = 0;            // P
    int fontPoints = 0;       // F
    std::array<int, kLabelLines> y{};  // y of printed lines 1..n (the rest 0)
    int widestLine = 0;       // M: the widest of the four lines at F points
    int paperWidthTenths = 0;  // R(W x 10)
    int paperLengthTenths = 0; // R(((M + M x 0.1) / D + 0.25) x 25.4) x 10
};

// Line pitch, font size and y positions for n (1 to 4) lines on a tape L dots wide at
// D dots per inch with the offset Y0; L, n and D must be above 0.
struct LinePlacement {
    int pitch = 0;
    int fontPoints = 0;
    std::array<int, kLabelLines> y{};
};
LinePlacement PlaceLines(int lineCount, int tapeDots, int dpi, int yOffset);

// The page length for a widest line of M dots at D dots per inch, in tenths of a
// millimetre (whole millimetres).
int PaperLengthTenths(int widestLine, int dpi);

// Width in dots of `text` set at `fontPoints` points on a D dots-per-inch surface.
using MeasureText = std::function<int(const QString &text, int fontPoints, int dpi)>;

// Lays out a label; nullopt when there is nothing to print (line 1 empty) or the
// figures cannot be worked out (`error` then says why: a resolution or tape width of 0
// or less). With n = 0, `figures` still gets W, D and L when they are known.
struct LabelLayoutResult {
    std::optional<LabelFigures> figures;  // set when there is a label to print
    int lineCount = 0;
    QString error;                        // non-empty: the label cannot be laid out
};
LabelLayoutResult LayOutLabel(const LabelLines &lines, int tapeWidthMM, int dpi, int yOffset,
                              const MeasureText &measure);

}  // namespace calvora::labels
