#pragma once
// Barcodes drawn through the zint library: Code 128, Code 39, Code 93, EAN-13, EAN-8,
// Interleaved 2 of 5, Codabar, QR Code, Data Matrix and PDF417.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "ReportModel.h"

class QPainter;

namespace calvora::reports {

// Empty when `data` can be encoded in the symbology, else zint's reason.
QString CheckBarcode(BarcodeType type, const QString &data);

// Draws the symbol into `rect` (1D symbols fill it, 2D symbols keep square modules and
// are centred); the human-readable text below 1D symbols when showText. Returns false
// and draws nothing when the data cannot be encoded.
bool DrawBarcode(QPainter &painter, const QRectF &rect, BarcodeType type, const QString &data, bool showText,
                 const QColor &color = Qt::black);

}  // namespace calvora::reports
