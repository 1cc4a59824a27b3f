#pragma once
// Drawing a laid-out label: the font at the label's size, measuring lines in printer
// dots, painting the printed lines onto a QPainter whose units are printer dots, and
// rendering the label page to an image or a PDF file at the printer's resolution.

#include <QFont>
#include <QImage>
#include <QString>

#include "presentation/LabelLayout.h"

class QPainter;

namespace calvora::labels {

// The label font: the default face of a drawing surface at `points` points (at least 1,
// so a tape too narrow for a readable size still draws something).
QFont LabelFont(int points);

// Width of `text` in dots at `points` points on a surface of `dpi` dots per inch.
int MeasureLabelText(const QString &text, int points, int dpi);

// A label ready to draw: its lines and their figures.
struct LaidOutLabel {
    LabelLines lines;
    LabelFigures figures;
};

// Lays out `lines` with the label font's widths; see LayOutLabel.
LabelLayoutResult LayOutLabelText(const LabelLines &lines, int tapeWidthMM, int dpi, int yOffset);

// The page in dots as the printer holds it in landscape: the paper length across, the
// tape width (L, from the paper width) down.
QSize LabelPageDots(const LabelFigures &figures);

// Draws the printed lines at x = 0 and their y positions (the top of each line's text),
// in the painter's units, which must be the printer's dots.
void PaintLabel(QPainter &painter, const LaidOutLabel &label);

// The label page as an image at the label's resolution: black text on white.
QImage RenderLabelImage(const LaidOutLabel &label);

// Writes the label page as a one-page PDF of the label's paper size (landscape) at its
// resolution. False with `error` set when the file cannot be written.
bool WriteLabelPdf(const QString &path, const LaidOutLabel &label, QString *error);

}  // namespace calvora::labels
