/*
 * Draws a laid-out label in printer dots. Images whose dots per metre match the printer's
 * resolution make font metrics come out in printer dots; MeasureLabelText uses one to measure
 * lines, and LayOutLabelText feeds it to LayOutLabel. PaintLabel is the shared drawing step, used
 * for the image, the PDF and the printer page, and expects the painter's units to be dots at
 * figures.dpi.
 */
#include "presentation/LabelPainting.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#include "presentation/OutputFile.h"

namespace calvora::labels {

namespace {

// A tiny image with the given resolution: fonts set in points resolve to that many
// dots per inch on it, as they do on a printer of that resolution.
QImage surfaceAt(int dpi, QSize size = QSize(1, 1))
{
    // A zero or negative size is raised to 1 x 1.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // 0.0254 m per inch; 300 dpi gives 11811 dots per metre.
    const int dotsPerMeter = RoundHalfEven(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

int dotsOfTenths(int tenths, int dpi)
{
    // 254 tenths of a millimetre per inch; 530 tenths at 300 dpi is 625.98, so 626 dots.
    return RoundHalfEven(tenths * double(dpi) / 254.0);
}

}  // namespace

QFont LabelFont(int points)
{
    QFont font = QGuiApplication::font();
    // A size of 0 or below, which a narrow tape can produce, becomes 1 point.
    font.setPointSize(std::max(points, 1));
    return font;
}

int MeasureLabelText(const QString &text, int points, int dpi)
{
    // Empty text or no resolution measures 0 without building an image.
    if (text.isEmpty() || dpi <= 0)
        return 0;
    QImage surface = surfaceAt(dpi);
    // Metrics built on the image use its resolution, so the advance is in dots at `dpi`.
    return QFontMetrics(LabelFont(points), &surface).horizontalAdvance(text);
}

LabelLayoutResult LayOutLabelText(const LabelLines &lines, int tapeWidthMM, int dpi, int yOffset)
{
    return LayOutLabel(lines, tapeWidthMM, dpi, yOffset, MeasureLabelText);
}

QSize LabelPageDots(const LabelFigures &f)
{
    // Landscape: the length runs across. A 120-tenth tape at 300 dpi gives 142 dots, the same as
    // L.
    return QSize(dotsOfTenths(f.paperLengthTenths, f.dpi), dotsOfTenths(f.paperWidthTenths, f.dpi));
}

void PaintLabel(QPainter &painter, const LaidOutLabel &label)
{
    const LabelFigures &f = label.figures;
    painter.save();
    painter.setFont(LabelFont(f.fontPoints));
    painter.setPen(Qt::black);
    // The figures' y is the top of each line; drawText places text by its baseline, so the ascent
    // is added.
    const int ascent = painter.fontMetrics().ascent();
    // The second bound keeps an oversized lineCount inside the arrays.
    for (int k = 0; k < f.lineCount && k < kLabelLines; ++k)
        painter.drawText(QPoint(0, f.y[k] + ascent), label.lines[k]);
    painter.restore();
}

QImage RenderLabelImage(const LaidOutLabel &label)
{
    // Same size and resolution as the printed page, so fonts come out at the same dot sizes.
    QImage image = surfaceAt(label.figures.dpi, LabelPageDots(label.figures));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintLabel(painter, label);
    painter.end();
    return image;
}

bool WriteLabelPdf(const QString &path, const LaidOutLabel &label, QString *error)
{
    const LabelFigures &f = label.figures;
    return WritePdfFile(
        path,
        [&](QPdfWriter &writer, QString *paintError) {
            writer.setCreator(QStringLiteral("Calvora"));
            writer.setTitle(QStringLiteral("Calibration label"));
            // Set before the painter starts, so the painter's units are dots at the label's
            // resolution.
            writer.setResolution(f.dpi);
            // Given as tape width by length; landscape turns it so x runs along the label.
            const QPageSize size(QSizeF(f.paperWidthTenths / 10.0, f.paperLengthTenths / 10.0), QPageSize::Millimeter,
                                 QStringLiteral("Label"), QPageSize::ExactMatch);
            writer.setPageLayout(QPageLayout(size, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
            QPainter painter;
            if (!painter.begin(&writer)) {
                if (paintError)
                    *paintError = QStringLiteral("Cannot write %1").arg(path);
                return false;
            }
            PaintLabel(painter, label);
            // The painter's end result is the write's success.
            return painter.end();
        },
        error);
}

}  // namespace calvora::labels
