/*
 * Finds a label printer and prints on it. ChooseLabelPrinter resolves a choice against the
 * installed printers; print stores the result in selected_, so it carries over to later calls.
 * print then checks the printer, takes its resolution from the CUPS queue or its PPD, and hands a
 * printer set to that resolution to printOn. printOn reads the paper and resolution back, lays out
 * the label, sets an exact label page and paints it. factsFor reports the same printer, paper and
 * resolution without printing or changing the selection.
 */
#include "presentation/LabelPrinter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <QRegularExpression>

#include <algorithm>

#include <cups/cups.h>
#include <cups/ppd.h>

#include "settings/Settings.h"

#include <unistd.h>

namespace calvora::labels {

QString ChooseLabelPrinter(const QString &choice, const QStringList &installed, const QString &selectedSoFar)
{
    // An empty choice, the default entry or an unknown name keeps the previous selection.
    if (choice.isEmpty() || choice == QLatin1String(kDefaultPrinterEntry))
        return selectedSoFar;
    for (const QString &name : installed)
        if (name.compare(choice, Qt::CaseInsensitive) == 0)
            return name;
    return selectedSoFar;
}

LabelPaper LabelPaperOf(const QPageSize &size)
{
    // An invalid page gives code 0, which TapeWidthFromPaper maps to the default width.
    if (!size.isValid())
        return {};
    // Standard sizes are identified by their Windows paper code, which is what the kPaper
    // constants are compared with.
    if (size.id() != QPageSize::Custom)
        return {size.windowsId(), 0};
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // The tape width is the shorter side: a 12 x 62 mm page gives 120 tenths.
    return {kPaperUserDefined, RoundHalfEven(std::min(mm.width(), mm.height()) * 10)};
}

int ParseResolution(const QString &text)
{
    // Matches "300", "300dpi" or " 300 x 600 DPI " and takes the first number (300); any other
    // text gives 0.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)(?:\\s*x\\s*\\d+)?\\s*(?:dpi)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The PPD interface is deprecated in CUPS but is where classic drivers keep the
// resolution; nothing newer reads it from them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
int QueueResolution(const QString &printer)
{
    if (printer.isEmpty())
        return 0;
    const QByteArray name = printer.toUtf8();
    int dpi = 0;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    if (cups_dest_t *dest = cupsGetDest(name.constData(), nullptr, count, dests))
        if (const char *option = cupsGetOption("Resolution", dest->num_options, dest->options))
            dpi = ParseResolution(QString::fromUtf8(option));
    cupsFreeDests(count, dests);
    // A resolution set on the queue wins; the PPD is read only when it gives none.
    if (dpi > 0)
        return dpi;
    const char *ppdPath = cupsGetPPD(name.constData());
    if (!ppdPath)
        return 0;
    if (ppd_file_t *ppd = ppdOpenFile(ppdPath)) {
        // Marking the defaults makes the marked Resolution choice the driver's default.
        ppdMarkDefaults(ppd);
        if (ppd_choice_t *choice = ppdFindMarkedChoice(ppd, "Resolution"))
            dpi = ParseResolution(QString::fromUtf8(choice->choice));
        // Falls back to the PPD's DefaultResolution when no choice is marked or it does not parse.
        if (dpi <= 0)
            if (ppd_attr_t *attr = ppdFindAttr(ppd, "DefaultResolution", nullptr))
                dpi = ParseResolution(QString::fromUtf8(attr->value));
        ppdClose(ppd);
    }
    ::unlink(ppdPath);  // cupsGetPPD hands out a temporary copy
    return dpi;
}
#pragma GCC diagnostic pop

// Starts from the system default printer, which may be empty.
LabelPrinter::LabelPrinter() : selected_(QPrinterInfo::defaultPrinterName()) {}

std::optional<LabelPrinter::PrinterFacts> LabelPrinter::factsFor(const QString &choice) const
{
    // The choice applies only to this query; selected_ is left unchanged.
    const QString name = ChooseLabelPrinter(choice, QPrinterInfo::availablePrinterNames(), selected_);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (name.isEmpty() || info.isNull())
        return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        return std::nullopt;
    return PrinterFacts{name, LabelPaperOf(printer.pageLayout().pageSize()), QueueResolution(name)};
}

LabelPrintResult LabelPrinter::print(const QString &choice, const LabelLines &lines, int tapeWidthMM, int yOffset)
{
    // Stored before any check, so a later empty or default choice reuses this printer.
    selected_ = ChooseLabelPrinter(choice, QPrinterInfo::availablePrinterNames(), selected_);
    LabelPrintResult result;
    result.printer = selected_;
    result.lineCount = PrintedLineCount(lines);
    // No lines gives no error, before any printer is checked, even with none installed.
    if (result.lineCount == 0)
        return result;  // nothing to print, silently
    if (selected_.isEmpty()) {
        result.error = QStringLiteral("No printer is installed; the label cannot be printed.");
        return result;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(selected_);
    if (info.isNull()) {
        result.error = QStringLiteral("The printer \"%1\" is no longer available; the label was not printed.")
                           .arg(selected_);
        return result;
    }
    // A new job starts from the driver's defaults.
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) {
        result.error = QStringLiteral("The printer \"%1\" cannot be used; the label was not printed.").arg(selected_);
        return result;
    }
    // The driver's print quality; painting is then in its dots.
    const int dpi = QueueResolution(selected_);
    if (dpi <= 0) {
        result.error = QStringLiteral("The driver of the printer \"%1\" does not report its resolution "
                                      "(dots per inch); the label was not printed.")
                           .arg(selected_);
        return result;
    }
    // printOn reads the resolution back from the printer, so it is set before the call.
    printer.setResolution(dpi);
    LabelPrintResult printed = printOn(printer, lines, tapeWidthMM, yOffset);
    // printOn reports the printer's own name; the selected name replaces it.
    printed.printer = selected_;
    return printed;
}

LabelPrintResult LabelPrinter::printOn(QPrinter &printer, const LabelLines &lines, int tapeWidthMM, int yOffset)
{
    LabelPrintResult result;
    // printOn also works on a printer prepared by the caller, using whatever resolution it holds.
    result.printer = printer.printerName();
    result.lineCount = PrintedLineCount(lines);
    if (result.lineCount == 0)
        return result;
    const LabelPaper paper = LabelPaperOf(printer.pageLayout().pageSize());
    const int W = TapeWidth(tapeWidthMM, paper);
    const int D = printer.resolution();
    const LabelLayoutResult laid = LayOutLabelText(lines, W, D, yOffset);
    // Layout failures pass on the layout's error text unchanged.
    if (!laid.figures) {
        result.error = laid.error;
        return result;
    }
    result.label = {lines, *laid.figures};
    const LabelFigures &f = result.label.figures;

    // A user-defined page of the label's size, landscape, no margins: dot (0, 0) is the
    // corner of the label.
    const QPageSize size(QSizeF(f.paperWidthTenths / 10.0, f.paperLengthTenths / 10.0), QPageSize::Millimeter,
                         QStringLiteral("Label"), QPageSize::ExactMatch);
    // Full page puts the origin at the paper's corner instead of the printable area's.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QStringLiteral("Calibration label"));

    QPainter painter;
    // Beginning the painter starts the print job.
    if (!painter.begin(&printer)) {
        result.error = QStringLiteral("The print job on \"%1\" could not be started.").arg(printer.printerName());
        return result;
    }
    PaintLabel(painter, result.label);
    painter.end();
    return result;
}

}  // namespace calvora::labels
