/*
 * Creates the designer's new objects and bands with fixed defaults, picks fresh names, converts
 * font sizes between points and the model's pixels, and turns the fr3 type tables into captions,
 * class names, name prefixes, ranks and the lists of what can be added. Each caption, class name,
 * prefix and rank is read from one row of fr3::BandClassOf or fr3::ObjectClassOf, so the tables
 * are the single source. Captions are translated in the "NewObjects" context, which kCaptions
 * feeds to the translation tools.
 */
#include "NewObjects.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "reports/Fr3Names.h"

namespace calvora::reports::designer {

QString DefaultFontFamily()
{
    // The family lookup matches "Arial" case-insensitively; any other result falls back to the
    // second family without checking that it is installed.
    const QStringList families = QFontDatabase::families();
    if (families.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
        return QStringLiteral("Arial");
    return QStringLiteral("Liberation Sans");
}

ReportFont DefaultDesignerFont()
{
    ReportFont f;
    f.family = DefaultFontFamily();
    // With kPixelsPerInch at 96, 10 points give lround(13.33) = 13 pixels.
    f.pixelHeight = PixelsFromPoints(10);
    return f;
}

int PointsFromPixels(int pixelHeight)
{
    // Rounds to the nearest point, so a pixel height does not always survive a round trip through
    // points.
    return int(std::lround(pixelHeight * 72.0 / kPixelsPerInch));
}

int PixelsFromPoints(double points)
{
    // Never below 1 pixel, so a tiny or zero point size still yields a drawable font.
    return std::max(1, int(std::lround(points * kPixelsPerInch / 72.0)));
}

QString UniqueName(const ReportTemplate &report, const QString &prefix)
{
    // Page, band and object names all count as taken, compared in lower case, so "memo1" blocks
    // "Memo1".
    QSet<QString> used;
    for (const ReportPage &p : report.pages) {
        used.insert(p.name.toLower());
        for (const ReportBand &b : p.bands) {
            used.insert(b.name.toLower());
            for (const ReportObject &o : b.objects)
                used.insert(o.name.toLower());
        }
    }
    // Counts up from 1 and stops at the first free number; with "Memo1" and "Memo2" taken, prefix
    // "Memo" gives "Memo3".
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toLower()))
            return name;
    }
}

// The captions of the type tables (reports/Fr3Names.h), for the translation; the tables
// keep the English ones, which the file format and the tests name.
[[maybe_unused]] constexpr const char *kCaptions[] = {
    QT_TRANSLATE_NOOP("NewObjects", "Report Title"),
    QT_TRANSLATE_NOOP("NewObjects", "Page Header"),
    QT_TRANSLATE_NOOP("NewObjects", "Header"),
    QT_TRANSLATE_NOOP("NewObjects", "Group Header"),
    QT_TRANSLATE_NOOP("NewObjects", "Master Data"),
    QT_TRANSLATE_NOOP("NewObjects", "Detail Data"),
    QT_TRANSLATE_NOOP("NewObjects", "Subdetail Data"),
    QT_TRANSLATE_NOOP("NewObjects", "Child"),
    QT_TRANSLATE_NOOP("NewObjects", "Group Footer"),
    QT_TRANSLATE_NOOP("NewObjects", "Footer"),
    QT_TRANSLATE_NOOP("NewObjects", "Report Summary"),
    QT_TRANSLATE_NOOP("NewObjects", "Page Footer"),
    QT_TRANSLATE_NOOP("NewObjects", "Unsupported band"),
    QT_TRANSLATE_NOOP("NewObjects", "Text"),
    QT_TRANSLATE_NOOP("NewObjects", "Line"),
    QT_TRANSLATE_NOOP("NewObjects", "Rectangle"),
    QT_TRANSLATE_NOOP("NewObjects", "Picture"),
    QT_TRANSLATE_NOOP("NewObjects", "Barcode"),
    QT_TRANSLATE_NOOP("NewObjects", "Check Box"),
    QT_TRANSLATE_NOOP("NewObjects", "Unsupported object"),
};

QString BandTypeCaption(BandType type)
{
    // The table holds the English caption; translate looks it up in the same context that
    // kCaptions registers.
    return QCoreApplication::translate("NewObjects", fr3::BandClassOf(type).caption);
}

QString ObjectKindCaption(ObjectKind kind)
{
    return QCoreApplication::translate("NewObjects", fr3::ObjectClassOf(kind).caption);
}
QString BandClassName(BandType type) { return QLatin1String(fr3::BandClassOf(type).name); }
QString ObjectClassName(ObjectKind kind) { return QLatin1String(fr3::ObjectClassOf(kind).name); }
QString BandNamePrefix(BandType type) { return QLatin1String(fr3::BandClassOf(type).namePrefix); }
QString ObjectNamePrefix(ObjectKind kind) { return QLatin1String(fr3::ObjectClassOf(kind).namePrefix); }
int BandRank(BandType type) { return fr3::BandClassOf(type).rank; }

std::vector<BandType> NewBandTypes()
{
    std::vector<BandType> out;
    // Table order is the order offered; the Unknown row is left out.
    for (const fr3::BandClass &b : fr3::kBandClasses)
        if (b.value != BandType::Unknown)
            out.push_back(b.value);
    return out;
}

std::vector<ObjectKind> NewObjectKinds()
{
    std::vector<ObjectKind> out;
    // Several table rows can carry the same kind, so only the first row of each kind adds it.
    for (const fr3::ObjectClass &o : fr3::kObjectClasses)
        if (o.value != ObjectKind::Unknown && std::find(out.begin(), out.end(), o.value) == out.end())
            out.push_back(o.value);
    return out;
}

bool IsDataBand(BandType type)
{
    return type == BandType::MasterData || type == BandType::DetailData || type == BandType::SubdetailData;
}

ReportObject NewObject(ObjectKind kind, const QRectF &rect, const ReportFont &font)
{
    ReportObject o;
    o.kind = kind;
    o.className = ObjectClassName(kind);
    o.rect = rect;
    o.font = font;
    switch (kind) {
    case ObjectKind::Line:
        // A line has zero height; its visible stroke comes from the frame width.
        o.rect.setHeight(0);
        o.frame.width = 1;
        break;
    case ObjectKind::Shape:
        o.shape = ShapeKind::Rectangle;
        break;
    case ObjectKind::Barcode:
        o.barcodeType = BarcodeType::Code128;
        // The name is looked up in the barcode table so the type and its written name agree.
        o.barcodeTypeName = fr3::NameOf(fr3::kBarcodes, o.barcodeType);
        o.text = QStringLiteral("12345678");
        break;
    case ObjectKind::CheckBox:
        o.checked = true;
        break;
    default:
        break;
    }
    return o;
}

ReportObject NewDataFieldObject(const QString &dataSet, const QString &field, const QPointF &pos, const ReportFont &font)
{
    // A fixed 120 × 18 text box with its top-left at the drop point.
    ReportObject o = NewObject(ObjectKind::Text, QRectF(pos, QSizeF(120, 18)), font);
    o.dataSet = dataSet;
    o.dataField = field;
    // For data set Customers and field Name the text becomes [Customers."Name"].
    o.text = QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
    return o;
}

ReportBand NewBand(BandType type, const QString &dataSet)
{
    ReportBand b;
    b.type = type;
    b.className = BandClassName(type);
    b.height = fr3::BandClassOf(type).newHeight;
    // Bands that are not data bands ignore `dataSet` and keep the default.
    if (IsDataBand(type))
        b.dataSet = dataSet;
    return b;
}

}  // namespace calvora::reports::designer
