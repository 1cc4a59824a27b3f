/*
 * Shows and edits a colour held as a packed integer. The icon is a swatch of the current value,
 * and a click opens QColorDialog seeded with that colour. A valid choice goes back through
 * setColorValue, which repaints the swatch and emits colorValueChanged. toColor and fromColor
 * convert between the integer and QColor, and the label palette replaces the dialog's basic
 * colours the first time any button opens it.
 */
#include "settings/ui/ColorButton.h"

#include <QCoreApplication>
#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace calvora {

namespace {

// The label colours offered first: "None" (silver) and the label palette, as
// 0xRRGGBB. They fill the dialog's basic colours so the usual choices are one click.
constexpr unsigned kLabelPalette[] = {
    0xC0C0C0, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333335, 0x333333, 0x800000,
    0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080, 0xFF0000, 0xFF9900,
    0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x999999, 0xFF00FF, 0xFFCC00, 0xFFFF00,
    0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0, 0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC,
    0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF, 0x000000,
};

void offerLabelPalette()
{
    // The dialog's standard colours are shared by the whole process, so one write serves every
    // ColorButton.
    static bool done = false;
    if (done)
        return;
    done = true;
    int i = 0;
    // Entries fill the standard slots in table order, starting at slot 0.
    for (unsigned rgb : kLabelPalette)
        QColorDialog::setStandardColor(i++, QColor::fromRgb(QRgb(rgb)));
}

} // namespace

ColorButton::ColorButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(44, 16));
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, &ColorButton::choose);
    // Paints the swatch for the initial value 0. A later setColorValue(0) returns early and would
    // not paint it.
    updateSwatch();
}

QColor ColorButton::toColor(int value)
{
    // Unsigned shifts keep a negative value well defined, and the high byte is ignored; 0x0080FF
    // gives red 0xFF, green 0x80, blue 0x00.
    const unsigned v = unsigned(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int ColorButton::fromColor(const QColor &color)
{
    // The result's high byte is always zero, so a colour picked in the dialog drops any high byte
    // the old value had.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void ColorButton::setColorValue(int value)
{
    // An unchanged value neither repaints nor emits, so reloading the same setting sends no
    // colorValueChanged.
    if (value == value_)
        return;
    value_ = value;
    updateSwatch();
    emit colorValueChanged(value_);
}

void ColorButton::choose()
{
    offerLabelPalette();
    const QColor chosen = QColorDialog::getColor(toColor(value_), this);
    // A cancelled dialog returns an invalid colour, which leaves the value as it was.
    if (chosen.isValid())
        setColorValue(fromColor(chosen));
}

void ColorButton::updateSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(toColor(value_));
    QPainter painter(&swatch);
    painter.setPen(QColor(0, 0, 0, 110));
    // Shrinking the rectangle by one pixel keeps the right and bottom edges of the outline inside
    // the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
    const QColor c = toColor(value_);
    setToolTip(QCoreApplication::translate("ColorButton", "Red %1, Green %2, Blue %3").arg(c.red()).arg(c.green()).arg(c.blue()));
}

} // namespace calvora
