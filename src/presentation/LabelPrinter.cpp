#include "LabelPrinter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "Settings.h"

namespace calvora::labels {

QString ChooseLabelPrinter(const QString &choice, const QStringList &installed, const QString &selectedSoFar)
{
    if (choice.isEmpty() || choice == QLatin1String(kDefaultPrinterEntry))
        return selectedSoFar;
    for (const QString &name : installed)
        if (name.compare(choice, Qt::CaseInsensitive) == 0)
            return name;
    return selectedSoFar;
}

LabelPaper LabelPaperOf(const QPageSize &size)
{
    if (!size.isValid())
        return {};
    if (size.id() != QPageSize::Custom)
        return {size.windowsId(), 0};
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {kPaperUserDefined, RoundHalfEven(std::min(mm.width(), mm.height()) * 10)};
}

LabelPrinter::LabelPrinter() : selected_(QPrinterInfo::defaultPrinterName()) {}

std::optional<LabelPrinter::PrinterFacts> LabelPrinter::factsFor(const QString &choice) const
{
    const QString name = ChooseLabelPrinter(choice, QPrinterInfo::availablePrinterNames(), selected_);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (name.isEmpty() || info.isNull())
        return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        return std::nullopt;
    return PrinterFacts{name, LabelPaperOf(printer.pageLayout().pageSize()), printer.resolution()};
}

LabelPrintResult LabelPrinter::print(const QString &choice, const LabelLines &lines, int tapeWidthMM, int yOffset)
{
    selected_ = ChooseLabelPrinter(choice, QPrinterInfo::availablePrinterNames(), selected_);
    LabelPrintResult result;
    result.printer = selected_;
    result.lineCount = PrintedLineCount(lines);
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
    LabelPrintResult printed = printOn(printer, lines, tapeWidthMM, yOffset);
    printed.printer = selected_;
    return printed;
}

LabelPrintResult LabelPrinter::printOn(QPrinter &printer, const LabelLines &lines, int tapeWidthMM, int yOffset)
{
    LabelPrintResult result;
    result.printer = printer.printerName();
    result.lineCount = PrintedLineCount(lines);
    if (result.lineCount == 0)
        return result;
    const LabelPaper paper = LabelPaperOf(printer.pageLayout().pageSize());
    const int W = TapeWidth(tapeWidthMM, paper);
    const int D = printer.resolution();
    const LabelLayoutResult laid = LayOutLabelText(lines, W, D, yOffset);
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
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QStringLiteral("Calibration label"));

    QPainter painter;
    if (!painter.begin(&printer)) {
        result.error = QStringLiteral("The print job on \"%1\" could not be started.").arg(printer.printerName());
        return result;
    }
    PaintLabel(painter, result.label);
    painter.end();
    return result;
}

}  // namespace calvora::labels
