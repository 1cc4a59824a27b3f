#pragma once
// What the designer creates: new objects and bands with its defaults, their names, and
// the captions it shows for each type and kind (taken from the format's tables).
// Qt Core and Gui only.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

#include "reports/ReportModel.h"

namespace calvora::reports::designer {

// The family new objects get: Arial when the font database has it, else its
// metric-compatible stand-in Liberation Sans. Needs a QGuiApplication.
QString DefaultFontFamily();
// 10 points in the default family.
ReportFont DefaultDesignerFont();

// Font sizes: the model keeps pixels at 96 per inch, people speak points.
int PointsFromPixels(int pixelHeight);
int PixelsFromPoints(double points);

// A name not yet used by any object or band of the template: prefix + the lowest free
// number from 1 ("Memo1", "MasterData2").
QString UniqueName(const ReportTemplate &report, const QString &prefix);

// A new object of the kind at `rect` with the designer's defaults (a line is a frame of
// width 1, a barcode Code 128 with sample text).
ReportObject NewObject(ObjectKind kind, const QRectF &rect, const ReportFont &font);
// The text object a data field becomes when dropped on a band: [Data set."field"].
ReportObject NewDataFieldObject(const QString &dataSet, const QString &field, const QPointF &pos,
                                const ReportFont &font);
// A band of the type with its usual height; data bands get `dataSet`.
ReportBand NewBand(BandType type, const QString &dataSet = {});

QString BandTypeCaption(BandType type);  // "Master Data", "Page Header", ...
QString ObjectKindCaption(ObjectKind kind);
// The file's band class for a type ("TfrxMasterData") and the name prefix ("MasterData").
QString BandClassName(BandType type);
QString ObjectClassName(ObjectKind kind);
QString BandNamePrefix(BandType type);
QString ObjectNamePrefix(ObjectKind kind);
// Where a band of the type goes among the others: lower ranks print higher on the page.
int BandRank(BandType type);
// What the designer can add, in the order it offers them.
std::vector<BandType> NewBandTypes();
std::vector<ObjectKind> NewObjectKinds();
bool IsDataBand(BandType type);

}  // namespace calvora::reports::designer
