/*
 * Draws and checks barcodes with the zint library. symbology maps each BarcodeType to a zint
 * symbology, and encode builds a zint symbol from UTF-8 text and reports failures as text.
 * CheckBarcode only encodes and returns the error. DrawBarcode also asks zint for vector output,
 * scales it into the given rectangle and paints its bars, dots and text in one colour. The Symbol
 * alias frees each zint symbol when it goes out of scope.
 */
#include "Barcode.h"

#include <QPainter>
#include <zint.h>

#include <memory>

namespace calvora::reports {

namespace {

int symbology(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code128: return BARCODE_CODE128;
    case BarcodeType::Code39: return BARCODE_CODE39;
    case BarcodeType::Code93: return BARCODE_CODE93;
    // Both EAN types share the same zint symbology; nothing here treats them differently.
    case BarcodeType::Ean13:
    case BarcodeType::Ean8: return BARCODE_EANX;
    case BarcodeType::Interleaved2of5: return BARCODE_C25INTER;
    case BarcodeType::Codabar: return BARCODE_CODABAR;
    case BarcodeType::Qr: return BARCODE_QRCODE;
    case BarcodeType::DataMatrix: return BARCODE_DATAMATRIX;
    case BarcodeType::Pdf417: return BARCODE_PDF417;
    case BarcodeType::Unsupported: break;
    }
    // 0 means "not supported"; encode tests for it before creating a symbol.
    return 0;
}

bool is2D(BarcodeType type)
{
    return type == BarcodeType::Qr || type == BarcodeType::DataMatrix || type == BarcodeType::Pdf417;
}

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Encodes; on failure returns null and sets error.
Symbol encode(BarcodeType type, const QString &data, bool showText, QString &error)
{
    const int sym = symbology(type);
    if (sym == 0) {
        error = QStringLiteral("barcode type not supported");
        return nullptr;
    }
    if (data.isEmpty()) {
        error = QStringLiteral("no data to encode");
        return nullptr;
    }
    Symbol s(ZBarcode_Create());
    if (!s) {
        error = QStringLiteral("out of memory");
        return nullptr;
    }
    s->symbology = sym;
    s->input_mode = UNICODE_MODE;
    // Human-readable text is requested only for linear codes, never for QR, Data Matrix or PDF417.
    s->show_hrt = showText && !is2D(type) ? 1 : 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    // Results below ZINT_ERROR, such as warnings, still count as success.
    if (rc >= ZINT_ERROR) {
        error = QString::fromUtf8(s->errtxt);
        return nullptr;
    }
    return s;
}

}  // namespace

QString CheckBarcode(BarcodeType type, const QString &data)
{
    QString error;
    // Only the error text is wanted; the encoded symbol is freed at once.
    encode(type, data, false, error);
    return error;
}

bool DrawBarcode(QPainter &painter, const QRectF &rect, BarcodeType type, const QString &data, bool showText,
                 const QColor &color)
{
    QString error;
    Symbol s = encode(type, data, showText, error);
    // The zero-size checks keep the scale factors below from dividing by zero.
    if (!s || ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || s->vector->width <= 0
        || s->vector->height <= 0)
        return false;
    const zint_vector &v = *s->vector;
    // Linear codes are stretched to fill the rectangle along each axis. 2D codes keep their aspect
    // ratio and are centred: for example, a 100 x 50 rectangle and a 25 x 25 symbol give scales of
    // 4 and 2, so both become 2 and the symbol is shifted right by 25.
    double sx = rect.width() / v.width, sy = rect.height() / v.height;
    double ox = rect.left(), oy = rect.top();
    if (is2D(type)) {
        sx = sy = std::min(sx, sy);
        ox += (rect.width() - v.width * sx) / 2;
        oy += (rect.height() - v.height * sy) / 2;
    }
    // The pen, brush and font are changed below; save and restore give the caller's painter back
    // unchanged.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            painter.drawRect(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy));
    for (const zint_vector_circle *c = v.circles; c; c = c->next)
        if (c->colour == 0)
            painter.drawEllipse(QPointF(ox + c->x * sx, oy + c->y * sy), c->diameter * sx / 2, c->diameter * sy / 2);
    if (showText) {
        painter.setPen(color);
        for (const zint_vector_string *t = v.strings; t; t = t->next) {
            QFont font(QStringLiteral("Arial"));
            // The font follows the vertical scale but is never smaller than 1 pixel.
            font.setPixelSize(std::max(1, int(t->fsize * sy)));
            painter.setFont(font);
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
            // The box is made at least as wide as the text's advance, so centred text is not
            // clipped.
            const double w = std::max<double>(t->width * sx, painter.fontMetrics().horizontalAdvance(text));
            const double x = ox + t->x * sx;
            // A halign of 1 starts the box at x, a halign of 2 ends it at x, and any other value
            // centres it on x. The box's top sits one font height above the scaled y.
            const QRectF box(t->halign == 1 ? x : t->halign == 2 ? x - w : x - w / 2, oy + t->y * sy - font.pixelSize(),
                             w, font.pixelSize() * 1.3);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
        }
    }
    painter.restore();
    return true;
}

}  // namespace calvora::reports
