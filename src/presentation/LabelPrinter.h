#pragma once
// Sending a calibration label to a label printer (a CUPS queue through Qt's print
// support): choosing the printer, reading its paper and resolution, setting up a
// user-defined landscape page of the label's size and painting the lines.

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "presentation/LabelPainting.h"

class QPrinter;

namespace calvora::labels {

// The printer a label goes to: `choice` (the LabelPrinter setting) when it is neither
// empty nor "Default Windows Printer" and names one of `installed` (without regard to
// case; the installed spelling is returned); otherwise `selectedSoFar`.
QString ChooseLabelPrinter(const QString &choice, const QStringList &installed, const QString &selectedSoFar);

// The paper code and width of a printer paper: a size with no standard name (the tape
// and label media of label printers, "Custom.WxH" sizes) is user-defined (256) with its
// narrower side as the width; a standard size has its Windows paper code (A4 9,
// Letter 1, ...), which the label rules read as a 12 mm tape.
LabelPaper LabelPaperOf(const QPageSize &size);

// The print quality of a CUPS queue in dots per inch, as its driver states it: the
// queue's own "Resolution" option (lpoptions), else the default of its PPD; 0 when the
// driver says nothing (a raw or driverless queue without a PPD). Qt's print support
// does not tell it: its print engine always reports its own resolution.
int QueueResolution(const QString &printer);
// "300dpi", "360x180dpi" (horizontal x vertical; the horizontal one is the print
// quality) or "300"; 0 for anything else.
int ParseResolution(const QString &text);

// What printing a label did.
struct LabelPrintResult {
    bool printed = false;
    QString printer;      // the printer chosen (empty when none)
    LaidOutLabel label;   // the figures used (when laid out)
    int lineCount = 0;    // 0: nothing to print
    QString error;        // non-empty: nothing was printed, and why
};

// Remembers the printer selected so far: the system's default queue until a label went
// to another printer.
class LabelPrinter {
public:
    LabelPrinter();

    QString selectedPrinter() const { return selected_; }
    // For tests: starts from this printer instead of the system default.
    void setSelectedPrinter(const QString &name) { selected_ = name; }

    // The paper and resolution of the printer a label for `choice` would go to now,
    // without remembering the choice (for a preview); nullopt when there is no usable
    // printer.
    struct PrinterFacts {
        QString printer;
        LabelPaper paper;
        int dpi = 0;
    };
    std::optional<PrinterFacts> factsFor(const QString &choice) const;

    // Chooses the printer for `choice` and remembers it, then prints `lines` on a fresh
    // job with the driver's default settings. The tape width is `tapeWidthMM` when above
    // 0, else it follows the printer's paper; the resolution is the printer's.
    LabelPrintResult print(const QString &choice, const LabelLines &lines, int tapeWidthMM, int yOffset);

    // Prints `lines` on `printer` as it is set up now (tests give a PDF-file printer).
    static LabelPrintResult printOn(QPrinter &printer, const LabelLines &lines, int tapeWidthMM, int yOffset);

private:
    QString selected_;
};

}  // namespace calvora::labels
