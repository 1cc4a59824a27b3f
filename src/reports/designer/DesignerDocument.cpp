#include "DesignerDocument.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "reports/Fr3Format.h"
#include "reports/Fr3Names.h"

namespace calvora::reports::designer {

// ---- Pure helpers ---------------------------------------------------------------------

double SnapToGrid(double value, double grid)
{
    if (!(grid > 0) || !std::isfinite(value))
        return value;
    return std::round(value / grid) * grid;
}

QPointF SnapToGrid(const QPointF &point, double grid)
{
    return QPointF(SnapToGrid(point.x(), grid), SnapToGrid(point.y(), grid));
}

QString DefaultFontFamily()
{
    const QStringList families = QFontDatabase::families();
    if (families.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
        return QStringLiteral("Arial");
    return QStringLiteral("Liberation Sans");
}

ReportFont DefaultDesignerFont()
{
    ReportFont f;
    f.family = DefaultFontFamily();
    f.pixelHeight = PixelsFromPoints(10);
    return f;
}

int PointsFromPixels(int pixelHeight)
{
    return int(std::lround(pixelHeight * 72.0 / kPixelsPerInch));
}

int PixelsFromPoints(double points)
{
    return std::max(1, int(std::lround(points * kPixelsPerInch / 72.0)));
}

QString UniqueName(const ReportTemplate &report, const QString &prefix)
{
    QSet<QString> used;
    for (const ReportPage &p : report.pages) {
        used.insert(p.name.toLower());
        for (const ReportBand &b : p.bands) {
            used.insert(b.name.toLower());
            for (const ReportObject &o : b.objects)
                used.insert(o.name.toLower());
        }
    }
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toLower()))
            return name;
    }
}

QString BandTypeCaption(BandType type) { return QLatin1String(fr3::BandClassOf(type).caption); }
QString ObjectKindCaption(ObjectKind kind) { return QLatin1String(fr3::ObjectClassOf(kind).caption); }
QString BandClassName(BandType type) { return QLatin1String(fr3::BandClassOf(type).name); }
QString ObjectClassName(ObjectKind kind) { return QLatin1String(fr3::ObjectClassOf(kind).name); }
QString ObjectNamePrefix(ObjectKind kind) { return QLatin1String(fr3::ObjectClassOf(kind).namePrefix); }
int BandRank(BandType type) { return fr3::BandClassOf(type).rank; }

std::vector<BandType> NewBandTypes()
{
    std::vector<BandType> out;
    for (const fr3::BandClass &b : fr3::kBandClasses)
        if (b.value != BandType::Unknown)
            out.push_back(b.value);
    return out;
}

std::vector<ObjectKind> NewObjectKinds()
{
    std::vector<ObjectKind> out;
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
        o.rect.setHeight(0);
        o.frame.width = 1;
        break;
    case ObjectKind::Shape:
        o.shape = ShapeKind::Rectangle;
        break;
    case ObjectKind::Barcode:
        o.barcodeType = BarcodeType::Code128;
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
    ReportObject o = NewObject(ObjectKind::Text, QRectF(pos, QSizeF(120, 18)), font);
    o.dataSet = dataSet;
    o.dataField = field;
    o.text = QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
    return o;
}

ReportBand NewBand(BandType type, const QString &dataSet)
{
    ReportBand b;
    b.type = type;
    b.className = BandClassName(type);
    b.height = fr3::BandClassOf(type).newHeight;
    if (IsDataBand(type))
        b.dataSet = dataSet;
    return b;
}

std::vector<int> BandOrder(const ReportPage &page)
{
    std::vector<int> order;
    for (int i = 0; i < int(page.bands.size()); ++i)
        if (page.bands[size_t(i)].type != BandType::Unknown)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return page.bands[size_t(a)].top < page.bands[size_t(b)].top; });
    return order;
}

void StackBands(ReportPage &page, const std::vector<int> &order)
{
    double y = kBandGap;
    for (int i : order) {
        ReportBand &b = page.bands[size_t(i)];
        b.top = y;
        y += b.height + kBandGap;
    }
}

// ---- Page setup -----------------------------------------------------------------------

const std::vector<PaperSize> &PaperSizes()
{
    static const std::vector<PaperSize> sizes = {
        {9, QStringLiteral("A4"), 210, 297},          {8, QStringLiteral("A3"), 297, 420},
        {11, QStringLiteral("A5"), 148, 210},         {70, QStringLiteral("A6"), 105, 148},
        {1, QStringLiteral("Letter"), 215.9, 279.4},  {5, QStringLiteral("Legal"), 215.9, 355.6},
        {kCustomPaper, QStringLiteral("Custom"), 0, 0},
    };
    return sizes;
}

PaperSize PaperSizeFor(double widthMm, double heightMm)
{
    const double w = std::min(widthMm, heightMm), h = std::max(widthMm, heightMm);
    for (const PaperSize &p : PaperSizes())
        if (p.code != kCustomPaper && std::fabs(p.widthMm - w) < 0.5 && std::fabs(p.heightMm - h) < 0.5)
            return p;
    PaperSize custom = PaperSizes().back();
    custom.widthMm = widthMm;
    custom.heightMm = heightMm;
    return custom;
}

PageSetup PageSetupOf(const ReportPage &page)
{
    PageSetup s;
    s.paperSize = page.paperSize;
    s.widthMm = page.paperWidthMm;
    s.heightMm = page.paperHeightMm;
    s.landscape = page.landscape;
    s.leftMm = page.leftMarginMm;
    s.rightMm = page.rightMarginMm;
    s.topMm = page.topMarginMm;
    s.bottomMm = page.bottomMarginMm;
    return s;
}

QString CheckPageSetup(const PageSetup &s)
{
    for (double v : {s.widthMm, s.heightMm})
        if (!std::isfinite(v) || v < 10 || v > 5000)
            return QStringLiteral("The paper must be between 10 mm and 5000 mm wide and high.");
    for (double v : {s.leftMm, s.rightMm, s.topMm, s.bottomMm})
        if (!std::isfinite(v) || v < 0)
            return QStringLiteral("Margins cannot be negative.");
    if (s.widthMm - s.leftMm - s.rightMm < 5 || s.heightMm - s.topMm - s.bottomMm < 5)
        return QStringLiteral("The margins leave less than 5 mm to print on.");
    return {};
}

void ApplyPageSetup(ReportPage &page, const PageSetup &s)
{
    page.paperSize = s.paperSize;
    page.paperWidthMm = s.widthMm;
    page.paperHeightMm = s.heightMm;
    page.landscape = s.landscape;
    page.leftMarginMm = s.leftMm;
    page.rightMarginMm = s.rightMm;
    page.topMarginMm = s.topMm;
    page.bottomMarginMm = s.bottomMm;
}

// ---- Properties -----------------------------------------------------------------------

namespace {

const QStringList kBool = {QStringLiteral("True"), QStringLiteral("False")};
// The inspector's words for enumerated values, in the order of the enums.
template <typename Row, size_t N>
QStringList captions(const Row (&rows)[N])
{
    QStringList out;
    for (const Row &r : rows)
        out << QLatin1String(r.caption);
    return out;
}

template <typename Row, size_t N>
QString captionOf(const Row (&rows)[N], decltype(Row::value) value)
{
    const Row *row = fr3::RowOf(rows, value);
    return row ? QString(QLatin1String(row->caption)) : QString();
}

// The symbologies offered: the name each is written with.
QStringList barChoices()
{
    QStringList out;
    for (const fr3::BarcodeName &b : fr3::kBarcodes)
        if (fr3::RowOf(fr3::kBarcodes, b.value) == &b)
            out << QLatin1String(b.name);
    return out;
}

struct FrameSide {
    int bit;
    const char *name;
};
const FrameSide kSides[] = {{ReportFrame::Left, "Left"}, {ReportFrame::Right, "Right"}, {ReportFrame::Top, "Top"},
                            {ReportFrame::Bottom, "Bottom"}};

QString numberText(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString boolText(bool b) { return b ? kBool[0] : kBool[1]; }

std::optional<bool> parseBool(const QString &v)
{
    const QString t = v.trimmed().toLower();
    if (t == u"true" || t == u"yes" || t == u"1")
        return true;
    if (t == u"false" || t == u"no" || t == u"0")
        return false;
    return std::nullopt;
}

QString colorText(const QColor &c) { return c.isValid() ? c.name().toUpper() : QStringLiteral("None"); }

// "#RRGGBB", an SVG colour name, a file colour (clRed, a number) or None.
std::optional<QColor> parseColor(const QString &v, bool allowNone)
{
    const QString t = v.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0
        || t.compare(fr3::kNoColor, Qt::CaseInsensitive) == 0) {
        if (allowNone)
            return QColor();
        return std::nullopt;
    }
    if (t.startsWith(QLatin1String("cl")) || QRegularExpression(QStringLiteral("^-?\\d+$")).match(t).hasMatch()
        || t.startsWith(u'$')) {
        const QColor c = ParseFr3Color(t);
        if (c.isValid())
            return c;
        return allowNone ? std::optional<QColor>(QColor()) : std::nullopt;
    }
    const QColor c(t);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString frameText(int sides)
{
    if (sides == 0)
        return QStringLiteral("None");
    if ((sides & ReportFrame::All) == ReportFrame::All)
        return QStringLiteral("All");
    QStringList parts;
    for (const FrameSide &s : kSides)
        if (sides & s.bit)
            parts << QLatin1String(s.name);
    return parts.join(QStringLiteral(", "));
}

std::optional<int> parseFrame(const QString &v)
{
    int sides = 0;
    for (const QString &part : v.split(QRegularExpression(QStringLiteral("[,+;\\s]+")), Qt::SkipEmptyParts)) {
        if (part.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
            continue;
        if (part.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0) {
            sides |= ReportFrame::All;
            continue;
        }
        bool found = false;
        for (const FrameSide &s : kSides)
            if (part.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
                sides |= s.bit;
                found = true;
            }
        if (!found)
            return std::nullopt;
    }
    return sides;
}

int choiceIndex(const QStringList &choices, const QString &v)
{
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].compare(v.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

QList<ObjectProperty> PropertiesOf(ObjectKind kind)
{
    using P = ObjectProperty;
    QList<P> out = {P::Name, P::Band};
    if (kind == ObjectKind::Unknown)
        return out;
    out << P::Left << P::Top << P::Width << P::Height;
    const QList<P> font = {P::FontName, P::FontSize, P::FontBold, P::FontItalic, P::FontUnderline, P::FontColor};
    const QList<P> frame = {P::Frame, P::FrameWidth, P::FrameColor};
    switch (kind) {
    case ObjectKind::Text:
        out << P::Text << P::DataSet << P::DataField << font << P::HAlign << P::VAlign << P::WordWrap
            << P::AllowExpressions << P::Stretch << frame << P::Fill << P::FormatKind << P::FormatString;
        break;
    case ObjectKind::Line:
        out << P::FrameWidth << P::FrameColor << P::Diagonal;
        break;
    case ObjectKind::Shape:
        out << P::Shape << P::FrameWidth << P::FrameColor << P::Fill;
        break;
    case ObjectKind::Picture:
        out << P::FileLink << P::DataSet << P::DataField << P::KeepAspectRatio << frame;
        break;
    case ObjectKind::Barcode:
        out << P::BarType << P::Text << P::Expression << P::ShowText << font << frame;
        break;
    case ObjectKind::CheckBox:
        out << P::Expression << P::Checked << frame;
        break;
    case ObjectKind::Unknown:
        break;
    }
    return out;
}

QList<BandProperty> PropertiesOf(BandType type)
{
    using P = BandProperty;
    QList<P> out = {P::Name, P::Type, P::Height};
    if (IsDataBand(type))
        out << P::DataSet << P::RowCount;
    if (type == BandType::GroupHeader)
        out << P::Condition;
    out << P::Child << P::Stretched << P::StartNewPage;
    if (type == BandType::PageHeader || type == BandType::PageFooter)
        out << P::PrintOnFirstPage << P::PrintOnLastPage;
    if (type == BandType::Header || type == BandType::GroupHeader)
        out << P::ReprintOnNewPage;
    return out;
}

QString PropertyCaption(ObjectProperty p)
{
    using P = ObjectProperty;
    switch (p) {
    case P::Name: return QStringLiteral("Name");
    case P::Band: return QStringLiteral("Band");
    case P::Left: return QStringLiteral("Left");
    case P::Top: return QStringLiteral("Top");
    case P::Width: return QStringLiteral("Width");
    case P::Height: return QStringLiteral("Height");
    case P::Text: return QStringLiteral("Text");
    case P::Expression: return QStringLiteral("Expression");
    case P::DataSet: return QStringLiteral("Data Set");
    case P::DataField: return QStringLiteral("Data Field");
    case P::FontName: return QStringLiteral("Font Name");
    case P::FontSize: return QStringLiteral("Font Size");
    case P::FontBold: return QStringLiteral("Bold");
    case P::FontItalic: return QStringLiteral("Italic");
    case P::FontUnderline: return QStringLiteral("Underline");
    case P::FontColor: return QStringLiteral("Font Color");
    case P::HAlign: return QStringLiteral("Horizontal Alignment");
    case P::VAlign: return QStringLiteral("Vertical Alignment");
    case P::WordWrap: return QStringLiteral("Word Wrap");
    case P::AllowExpressions: return QStringLiteral("Allow Expressions");
    case P::Stretch: return QStringLiteral("Stretch");
    case P::Frame: return QStringLiteral("Frame");
    case P::FrameWidth: return QStringLiteral("Frame Width");
    case P::FrameColor: return QStringLiteral("Frame Color");
    case P::Fill: return QStringLiteral("Fill");
    case P::FormatKind: return QStringLiteral("Format Kind");
    case P::FormatString: return QStringLiteral("Format");
    case P::Shape: return QStringLiteral("Shape");
    case P::Diagonal: return QStringLiteral("Diagonal");
    case P::FileLink: return QStringLiteral("File Link");
    case P::KeepAspectRatio: return QStringLiteral("Keep Aspect Ratio");
    case P::BarType: return QStringLiteral("Barcode Type");
    case P::ShowText: return QStringLiteral("Show Text");
    case P::Checked: return QStringLiteral("Checked");
    }
    return {};
}

QString PropertyCaption(BandProperty p)
{
    using P = BandProperty;
    switch (p) {
    case P::Name: return QStringLiteral("Name");
    case P::Type: return QStringLiteral("Type");
    case P::Height: return QStringLiteral("Height");
    case P::DataSet: return QStringLiteral("Data Set");
    case P::Condition: return QStringLiteral("Condition");
    case P::Child: return QStringLiteral("Child Band");
    case P::Stretched: return QStringLiteral("Stretched");
    case P::StartNewPage: return QStringLiteral("Start New Page");
    case P::PrintOnFirstPage: return QStringLiteral("Print On First Page");
    case P::PrintOnLastPage: return QStringLiteral("Print On Last Page");
    case P::ReprintOnNewPage: return QStringLiteral("Reprint On New Page");
    case P::RowCount: return QStringLiteral("Row Count");
    }
    return {};
}

QStringList PropertyChoices(ObjectProperty p)
{
    using P = ObjectProperty;
    switch (p) {
    case P::FontBold: case P::FontItalic: case P::FontUnderline: case P::WordWrap: case P::AllowExpressions:
    case P::Stretch: case P::Diagonal: case P::KeepAspectRatio: case P::ShowText: case P::Checked:
        return kBool;
    case P::HAlign: return captions(fr3::kHAligns);
    case P::VAlign: return captions(fr3::kVAligns);
    case P::FormatKind: return captions(fr3::kFormatKinds);
    case P::Shape: return captions(fr3::kShapes);
    case P::BarType: return barChoices();
    default: return {};
    }
}

QStringList PropertyChoices(BandProperty p)
{
    using P = BandProperty;
    switch (p) {
    case P::Stretched: case P::StartNewPage: case P::PrintOnFirstPage: case P::PrintOnLastPage:
    case P::ReprintOnNewPage:
        return kBool;
    default: return {};
    }
}

QString ObjectPropertyText(const ReportObject &o, ObjectProperty p, const ReportPage &page)
{
    using P = ObjectProperty;
    switch (p) {
    case P::Name: return o.name;
    case P::Band:
        for (const ReportBand &b : page.bands)
            for (const ReportObject &x : b.objects)
                if (&x == &o)
                    return b.name;
        return {};
    case P::Left: return numberText(o.rect.left());
    case P::Top: return numberText(o.rect.top());
    case P::Width: return numberText(o.rect.width());
    case P::Height: return numberText(o.rect.height());
    case P::Text: return o.text;
    case P::Expression: return o.expression;
    case P::DataSet: return o.dataSet;
    case P::DataField: return o.dataField;
    case P::FontName: return o.font.family;
    case P::FontSize: return QString::number(PointsFromPixels(o.font.pixelHeight));
    case P::FontBold: return boolText(o.font.bold);
    case P::FontItalic: return boolText(o.font.italic);
    case P::FontUnderline: return boolText(o.font.underline);
    case P::FontColor: return colorText(o.font.color);
    case P::HAlign: return captionOf(fr3::kHAligns, o.hAlign);
    case P::VAlign: return captionOf(fr3::kVAligns, o.vAlign);
    case P::WordWrap: return boolText(o.wordWrap);
    case P::AllowExpressions: return boolText(o.allowExpressions);
    case P::Stretch: return boolText(o.stretch);
    case P::Frame: return frameText(o.frame.sides);
    case P::FrameWidth: return numberText(o.frame.width);
    case P::FrameColor: return colorText(o.frame.color);
    case P::Fill: return colorText(o.fill);
    case P::FormatKind: return captionOf(fr3::kFormatKinds, o.displayFormat.kind);
    case P::FormatString: return o.displayFormat.format;
    case P::Shape: return captionOf(fr3::kShapes, o.shape);
    case P::Diagonal: return boolText(o.diagonal);
    case P::FileLink: return o.fileLink;
    case P::KeepAspectRatio: return boolText(o.keepAspectRatio);
    case P::BarType: return o.barcodeTypeName;
    case P::ShowText: return boolText(o.showText);
    case P::Checked: return boolText(o.checked);
    }
    return {};
}

bool SetObjectPropertyText(ReportObject &o, ObjectProperty p, const QString &value, QString *error)
{
    using P = ObjectProperty;
    const QString caption = PropertyCaption(p);
    auto number = [&](double min, double max) -> std::optional<double> {
        const auto v = ParseFr3Number(value);
        if (!v || *v < min || *v > max) {
            fail(error, QStringLiteral("%1 must be a number from %2 to %3.").arg(caption, numberText(min), numberText(max)));
            return std::nullopt;
        }
        return v;
    };
    auto flag = [&](bool &target) {
        const auto b = parseBool(value);
        if (!b)
            return fail(error, QStringLiteral("%1 must be True or False.").arg(caption));
        target = *b;
        return true;
    };
    auto color = [&](QColor &target, bool allowNone) {
        const auto c = parseColor(value, allowNone);
        if (!c)
            return fail(error, QStringLiteral("%1: \"%2\" is not a colour (write #RRGGBB or a colour name%3).")
                                   .arg(caption, value, allowNone ? QStringLiteral(", or None") : QString()));
        target = *c;
        return true;
    };
    auto choice = [&](const QStringList &choices) {
        const int i = choiceIndex(choices, value);
        if (i < 0)
            fail(error, QStringLiteral("%1 must be one of: %2.").arg(caption, choices.join(QStringLiteral(", "))));
        return i;
    };
    auto enumeration = [&](const auto &rows, auto &target) {
        const int i = choice(captions(rows));
        if (i < 0)
            return false;
        target = rows[i].value;
        return true;
    };
    switch (p) {
    case P::Name: {
        const QString name = value.trimmed();
        if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(name).hasMatch())
            return fail(error, QStringLiteral("A name starts with a letter and holds only letters, digits and _."));
        o.name = name;
        return true;
    }
    case P::Band:
        return fail(error, QStringLiteral("The band of an object is changed by moving it."));
    case P::Left:
    case P::Top: {
        const auto v = number(-10000, 10000);
        if (!v)
            return false;
        if (p == P::Left)
            o.rect.moveLeft(*v);
        else
            o.rect.moveTop(*v);
        return true;
    }
    case P::Width:
    case P::Height: {
        const auto v = number(0, 10000);
        if (!v)
            return false;
        if (p == P::Width)
            o.rect.setWidth(*v);
        else
            o.rect.setHeight(*v);
        return true;
    }
    case P::Text: o.text = value; return true;
    case P::Expression: o.expression = value; return true;
    case P::DataSet: o.dataSet = value.trimmed(); return true;
    case P::DataField: o.dataField = value.trimmed(); return true;
    case P::FontName:
        if (value.trimmed().isEmpty())
            return fail(error, QStringLiteral("Font Name cannot be empty."));
        o.font.family = value.trimmed();
        return true;
    case P::FontSize: {
        const auto v = number(1, 500);
        if (!v)
            return false;
        o.font.pixelHeight = PixelsFromPoints(*v);
        return true;
    }
    case P::FontBold: return flag(o.font.bold);
    case P::FontItalic: return flag(o.font.italic);
    case P::FontUnderline: return flag(o.font.underline);
    case P::FontColor: return color(o.font.color, false);
    case P::HAlign: return enumeration(fr3::kHAligns, o.hAlign);
    case P::VAlign: return enumeration(fr3::kVAligns, o.vAlign);
    case P::WordWrap: return flag(o.wordWrap);
    case P::AllowExpressions: return flag(o.allowExpressions);
    case P::Stretch: return flag(o.stretch);
    case P::Frame: {
        const auto sides = parseFrame(value);
        if (!sides)
            return fail(error, QStringLiteral("Frame is None, All, or sides among Left, Right, Top, Bottom."));
        o.frame.sides = *sides;
        return true;
    }
    case P::FrameWidth: {
        const auto v = number(0, 100);
        if (!v)
            return false;
        o.frame.width = *v;
        return true;
    }
    case P::FrameColor: return color(o.frame.color, false);
    case P::Fill: return color(o.fill, true);
    case P::FormatKind: return enumeration(fr3::kFormatKinds, o.displayFormat.kind);
    case P::FormatString: o.displayFormat.format = value; return true;
    case P::Shape: return enumeration(fr3::kShapes, o.shape);
    case P::Diagonal: return flag(o.diagonal);
    case P::FileLink: o.fileLink = value.trimmed(); return true;
    case P::KeepAspectRatio: return flag(o.keepAspectRatio);
    case P::BarType: {
        const int i = choice(barChoices());
        if (i < 0)
            return false;
        o.barcodeTypeName = barChoices()[i];
        o.barcodeType = *fr3::ValueNamed(fr3::kBarcodes, o.barcodeTypeName);
        return true;
    }
    case P::ShowText: return flag(o.showText);
    case P::Checked: return flag(o.checked);
    }
    return false;
}

QString BandPropertyText(const ReportBand &b, BandProperty p)
{
    using P = BandProperty;
    switch (p) {
    case P::Name: return b.name;
    case P::Type: return BandTypeCaption(b.type);
    case P::Height: return numberText(b.height);
    case P::DataSet: return b.dataSet;
    case P::Condition: return b.condition;
    case P::Child: return b.child;
    case P::Stretched: return boolText(b.stretched);
    case P::StartNewPage: return boolText(b.startNewPage);
    case P::PrintOnFirstPage: return boolText(b.printOnFirstPage);
    case P::PrintOnLastPage: return boolText(b.printOnLastPage);
    case P::ReprintOnNewPage: return boolText(b.reprintOnNewPage);
    case P::RowCount: return QString::number(b.rowCount);
    }
    return {};
}

bool SetBandPropertyText(ReportBand &b, BandProperty p, const QString &value, QString *error)
{
    using P = BandProperty;
    auto flag = [&](bool &target) {
        const auto v = parseBool(value);
        if (!v)
            return fail(error, QStringLiteral("%1 must be True or False.").arg(PropertyCaption(p)));
        target = *v;
        return true;
    };
    switch (p) {
    case P::Name: {
        const QString name = value.trimmed();
        if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(name).hasMatch())
            return fail(error, QStringLiteral("A name starts with a letter and holds only letters, digits and _."));
        b.name = name;
        return true;
    }
    case P::Type: return fail(error, QStringLiteral("The type of a band cannot be changed; add a band of the other type."));
    case P::Height: {
        const auto v = ParseFr3Number(value);
        if (!v || *v < 0 || *v > 5000)
            return fail(error, QStringLiteral("Height must be a number from 0 to 5000."));
        b.height = *v;
        return true;
    }
    case P::DataSet: b.dataSet = value.trimmed(); return true;
    case P::Condition: b.condition = value; return true;
    case P::Child: b.child = value.trimmed(); return true;
    case P::Stretched: return flag(b.stretched);
    case P::StartNewPage: return flag(b.startNewPage);
    case P::PrintOnFirstPage: return flag(b.printOnFirstPage);
    case P::PrintOnLastPage: return flag(b.printOnLastPage);
    case P::ReprintOnNewPage: return flag(b.reprintOnNewPage);
    case P::RowCount: {
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 100000)
            return fail(error, QStringLiteral("Row Count must be a whole number from 0 to 100000."));
        b.rowCount = n;
        return true;
    }
    }
    return false;
}

// ---- Undo step ------------------------------------------------------------------------

PageEditCommand::PageEditCommand(DesignerDocument *doc, int pageIndex, ReportPage after,
                                 QList<ObjectRef> selectionAfter, int bandAfter, const QString &text, int mergeKey)
    : QUndoCommand(text), doc_(doc), pageIndex_(pageIndex), before_(doc->report().pages[size_t(pageIndex)]),
      after_(std::move(after)), selectionBefore_(doc->selection()), selectionAfter_(std::move(selectionAfter)),
      bandBefore_(doc->selectedBand()), bandAfter_(bandAfter), mergeKey_(mergeKey)
{
}

void PageEditCommand::undo() { doc_->applyPage(pageIndex_, before_, selectionBefore_, bandBefore_); }
void PageEditCommand::redo() { doc_->applyPage(pageIndex_, after_, selectionAfter_, bandAfter_); }

bool PageEditCommand::mergeWith(const QUndoCommand *other)
{
    const auto *o = dynamic_cast<const PageEditCommand *>(other);
    if (!o || o->mergeKey_ != mergeKey_ || o->pageIndex_ != pageIndex_ || o->selectionBefore_ != selectionAfter_)
        return false;
    after_ = o->after_;
    selectionAfter_ = o->selectionAfter_;
    bandAfter_ = o->bandAfter_;
    return true;
}

// ---- The document ---------------------------------------------------------------------

DesignerDocument::DesignerDocument(QObject *parent) : QObject(parent), font_(DefaultDesignerFont())
{
    connect(&undo_, &QUndoStack::cleanChanged, this, &DesignerDocument::fileStateChanged);
    resetTo(NewReportTemplate(), QString());
}

void DesignerDocument::resetTo(ReportTemplate report, const QString &path)
{
    undo_.clear();
    report_ = std::move(report);
    path_ = path;
    const auto pages = reportPages();
    page_ = pages.empty() ? 0 : pages.front();
    selection_.clear();
    band_ = -1;
    emit changed();
    emit selectionChanged();
    emit fileStateChanged();
}

void DesignerDocument::newTemplate(const QString &path) { resetTo(NewReportTemplate(), path); }

bool DesignerDocument::open(const QString &path, QString *error)
{
    TemplateLoadResult r = LoadReportTemplate(path);
    if (!r.ok())
        return fail(error, r.error);
    resetTo(std::move(*r.report), QFileInfo(path).absoluteFilePath());
    return true;
}

bool DesignerDocument::save(QString *error)
{
    if (path_.isEmpty())
        return fail(error, QStringLiteral("The report has no file name yet."));
    if (!SaveReportTemplate(report_, path_, error))
        return false;
    undo_.setClean();
    emit fileStateChanged();
    return true;
}

bool DesignerDocument::saveAs(const QString &path, QString *error)
{
    if (!SaveReportTemplate(report_, path, error))
        return false;
    path_ = QFileInfo(path).absoluteFilePath();
    undo_.setClean();
    emit fileStateChanged();
    return true;
}

std::vector<int> DesignerDocument::reportPages() const
{
    std::vector<int> out;
    for (int i = 0; i < int(report_.pages.size()); ++i)
        if (report_.pages[size_t(i)].isReportPage())
            out.push_back(i);
    return out;
}

void DesignerDocument::setCurrentPage(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= int(report_.pages.size()) || !report_.pages[size_t(pageIndex)].isReportPage()
        || pageIndex == page_)
        return;
    page_ = pageIndex;
    selection_.clear();
    band_ = -1;
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::setSelection(const QList<ObjectRef> &refs)
{
    QList<ObjectRef> valid;
    for (const ObjectRef &r : refs)
        if (object(r) && !valid.contains(r))
            valid << r;
    if (valid == selection_ && band_ == -1)
        return;
    selection_ = valid;
    band_ = -1;
    emit selectionChanged();
}

void DesignerDocument::selectBand(int band)
{
    if (!this->band(band))
        band = -1;
    if (band == band_ && selection_.isEmpty())
        return;
    band_ = band;
    selection_.clear();
    emit selectionChanged();
}

const ReportObject *DesignerDocument::object(ObjectRef ref) const
{
    const ReportBand *b = band(ref.band);
    if (!b || ref.object < 0 || ref.object >= int(b->objects.size()))
        return nullptr;
    return &b->objects[size_t(ref.object)];
}

const ReportBand *DesignerDocument::band(int index) const
{
    if (index < 0 || index >= int(page().bands.size()))
        return nullptr;
    return &page().bands[size_t(index)];
}

int DesignerDocument::bandNamed(const QString &name) const
{
    for (int i = 0; i < int(page().bands.size()); ++i)
        if (page().bands[size_t(i)].type != BandType::Unknown
            && page().bands[size_t(i)].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DesignerDocument::bandAt(double y) const
{
    for (int i : BandOrder(page())) {
        const ReportBand &b = page().bands[size_t(i)];
        if (y >= b.top && y < b.top + std::max(b.height, 1.0))
            return i;
    }
    return -1;
}

void DesignerDocument::applyPage(int pageIndex, const ReportPage &page, const QList<ObjectRef> &selection, int band)
{
    report_.pages[size_t(pageIndex)] = page;
    page_ = pageIndex;
    selection_ = selection;
    band_ = band;
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::push(ReportPage after, QList<ObjectRef> selection, int band, const QString &text, int mergeKey)
{
    undo_.push(new PageEditCommand(this, page_, std::move(after), std::move(selection), band, text, mergeKey));
}

ObjectRef DesignerDocument::addObject(int bandIndex, ReportObject object)
{
    const ReportBand *b = band(bandIndex);
    if (!b || b->type == BandType::Unknown)
        return {};
    if (object.name.isEmpty())
        object.name = UniqueName(report_, ObjectNamePrefix(object.kind));
    if (object.className.isEmpty())
        object.className = ObjectClassName(object.kind);
    const QString what = ObjectKindCaption(object.kind);
    ReportPage p = page();
    p.bands[size_t(bandIndex)].objects.push_back(std::move(object));
    const ObjectRef ref{bandIndex, int(p.bands[size_t(bandIndex)].objects.size()) - 1};
    push(std::move(p), {ref}, -1, QStringLiteral("Add %1").arg(what));
    return ref;
}

ObjectRef DesignerDocument::addDataField(int bandIndex, const QString &dataSet, const QString &field, const QPointF &pos)
{
    return addObject(bandIndex, NewDataFieldObject(dataSet, field, pos, font_));
}

bool DesignerDocument::deleteSelection()
{
    if (selection_.isEmpty())
        return false;
    ReportPage p = page();
    QList<ObjectRef> refs = selection_;
    std::sort(refs.begin(), refs.end(), std::greater<>());
    for (const ObjectRef &r : refs) {
        auto &objects = p.bands[size_t(r.band)].objects;
        objects.erase(objects.begin() + r.object);
    }
    push(std::move(p), {}, -1, selection_.size() == 1 ? QStringLiteral("Delete Object") : QStringLiteral("Delete Objects"));
    return true;
}

bool DesignerDocument::moveSelection(const QPointF &delta, int mergeKey, int toBand)
{
    if (selection_.isEmpty())
        return false;
    const ReportBand *target = band(toBand);
    if (target && target->type == BandType::Unknown)
        return false;
    ReportPage p = page();
    if (!target) {
        if (delta.isNull())
            return false;
        for (const ObjectRef &r : selection_)
            p.bands[size_t(r.band)].objects[size_t(r.object)].rect.translate(delta);
        push(std::move(p), selection_, -1, QStringLiteral("Move"), mergeKey);
        return true;
    }
    // Take the objects out (from the back so the indices stay right), keep their place
    // on the page, and append them to the target band in selection order.
    QList<ObjectRef> refs = selection_;
    std::vector<ReportObject> moved;
    for (const ObjectRef &r : refs) {
        ReportObject o = p.bands[size_t(r.band)].objects[size_t(r.object)];
        o.rect.translate(delta + QPointF(0, p.bands[size_t(r.band)].top - target->top));
        moved.push_back(std::move(o));
    }
    std::sort(refs.begin(), refs.end(), std::greater<>());
    for (const ObjectRef &r : refs) {
        auto &objects = p.bands[size_t(r.band)].objects;
        objects.erase(objects.begin() + r.object);
    }
    QList<ObjectRef> selection;
    auto &objects = p.bands[size_t(toBand)].objects;
    for (ReportObject &o : moved) {
        objects.push_back(std::move(o));
        selection << ObjectRef{toBand, int(objects.size()) - 1};
    }
    push(std::move(p), selection, -1, QStringLiteral("Move to %1").arg(target->name));
    return true;
}

bool DesignerDocument::resizeSelection(const QSizeF &delta, int mergeKey)
{
    if (selection_.isEmpty() || delta.isNull())
        return false;
    ReportPage p = page();
    for (const ObjectRef &r : selection_) {
        QRectF &rect = p.bands[size_t(r.band)].objects[size_t(r.object)].rect;
        rect.setWidth(std::max(0.0, rect.width() + delta.width()));
        rect.setHeight(std::max(0.0, rect.height() + delta.height()));
    }
    push(std::move(p), selection_, -1, QStringLiteral("Resize"), mergeKey);
    return true;
}

bool DesignerDocument::setObjectRect(ObjectRef ref, const QRectF &rect)
{
    const ReportObject *o = object(ref);
    if (!o || o->rect == rect)
        return false;
    ReportPage p = page();
    QRectF r = rect;
    r.setWidth(std::max(0.0, r.width()));
    r.setHeight(std::max(0.0, r.height()));
    p.bands[size_t(ref.band)].objects[size_t(ref.object)].rect = r;
    push(std::move(p), {ref}, -1, QStringLiteral("Resize"));
    return true;
}

bool DesignerDocument::alignSelection(Alignment how)
{
    if (selection_.size() < 2)
        return false;
    ReportPage p = page();
    // Work on the page: objects of different bands line up where they stand.
    auto pageRect = [&](const ObjectRef &r) {
        return p.bands[size_t(r.band)].objects[size_t(r.object)].rect.translated(0, p.bands[size_t(r.band)].top);
    };
    const QRectF anchor = pageRect(selection_.front());
    bool moved = false;
    for (int i = 1; i < selection_.size(); ++i) {
        const ObjectRef r = selection_[i];
        QRectF rect = pageRect(r);
        switch (how) {
        case Alignment::Lefts: rect.moveLeft(anchor.left()); break;
        case Alignment::Rights: rect.moveRight(anchor.right()); break;
        case Alignment::Tops: rect.moveTop(anchor.top()); break;
        case Alignment::Bottoms: rect.moveBottom(anchor.bottom()); break;
        case Alignment::HorizontalCenters: rect.moveCenter(QPointF(anchor.center().x(), rect.center().y())); break;
        case Alignment::VerticalCenters: rect.moveCenter(QPointF(rect.center().x(), anchor.center().y())); break;
        case Alignment::SameWidth: rect.setWidth(anchor.width()); break;
        case Alignment::SameHeight: rect.setHeight(anchor.height()); break;
        }
        QRectF &target = p.bands[size_t(r.band)].objects[size_t(r.object)].rect;
        const QRectF before = target;
        target = rect.translated(0, -p.bands[size_t(r.band)].top);
        moved = moved || target != before;
    }
    if (!moved)
        return false;
    push(std::move(p), selection_, -1, QStringLiteral("Align"));
    return true;
}

bool DesignerDocument::bringSelectionToFront(bool front)
{
    if (selection_.isEmpty())
        return false;
    ReportPage p = page();
    QList<ObjectRef> refs = selection_;
    std::sort(refs.begin(), refs.end());
    // Per band: the selected objects leave their places and go to the end (front) or the
    // start (back), keeping their order among themselves.
    QList<ObjectRef> selection;
    QList<int> bands;
    for (const ObjectRef &r : refs)
        if (!bands.contains(r.band))
            bands << r.band;
    for (int bandIndex : bands) {
        auto &objects = p.bands[size_t(bandIndex)].objects;
        std::vector<ReportObject> chosen, rest;
        for (int i = 0; i < int(objects.size()); ++i)
            (refs.contains(ObjectRef{bandIndex, i}) ? chosen : rest).push_back(objects[size_t(i)]);
        objects.clear();
        const auto &first = front ? rest : chosen;
        const auto &second = front ? chosen : rest;
        objects.insert(objects.end(), first.begin(), first.end());
        objects.insert(objects.end(), second.begin(), second.end());
        const int start = front ? int(rest.size()) : 0;
        for (int i = 0; i < int(chosen.size()); ++i)
            selection << ObjectRef{bandIndex, start + i};
    }
    std::sort(selection.begin(), selection.end());
    push(std::move(p), selection, -1, front ? QStringLiteral("Bring to Front") : QStringLiteral("Send to Back"));
    return true;
}

bool DesignerDocument::setObjectProperty(ObjectProperty prop, const QString &value, QString *error)
{
    if (selection_.isEmpty())
        return fail(error, QStringLiteral("No object is selected."));
    if (prop == ObjectProperty::Band) {
        const int target = bandNamed(value);
        if (target < 0)
            return fail(error, QStringLiteral("There is no band named \"%1\" on this page.").arg(value.trimmed()));
        bool allThere = true;
        for (const ObjectRef &r : selection_)
            allThere = allThere && r.band == target;
        if (allThere)
            return true;
        return moveSelection(QPointF(), PageEditCommand::NoMerge, target);
    }
    if (prop == ObjectProperty::Name) {
        if (selection_.size() != 1)
            return fail(error, QStringLiteral("Only one object at a time can be renamed."));
        const ReportObject *o = object(selection_.front());
        for (const ReportPage &pg : report_.pages)
            for (const ReportBand &b : pg.bands) {
                bool taken = b.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0;
                for (const ReportObject &x : b.objects)
                    taken = taken || (&x != o && x.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0);
                if (taken)
                    return fail(error, QStringLiteral("The name \"%1\" is already used.").arg(value.trimmed()));
            }
    }
    ReportPage p = page();
    bool changedAny = false;
    for (const ObjectRef &r : selection_) {
        ReportObject &o = p.bands[size_t(r.band)].objects[size_t(r.object)];
        const ReportObject before = o;
        if (!SetObjectPropertyText(o, prop, value, error))
            return false;
        changedAny = changedAny || before.rect != o.rect || before.font.pixelHeight != o.font.pixelHeight
                     || ObjectPropertyText(before, prop, p) != ObjectPropertyText(o, prop, p);
    }
    if (!changedAny)
        return true;
    push(std::move(p), selection_, -1, QStringLiteral("Set %1").arg(PropertyCaption(prop)));
    return true;
}

int DesignerDocument::addBand(BandType type, const QString &dataSet)
{
    if (type == BandType::Unknown)
        return -1;
    ReportPage p = page();
    std::vector<int> order = BandOrder(p);
    ReportBand b = NewBand(type, dataSet);
    b.name = UniqueName(report_, QLatin1String(fr3::BandClassOf(type).namePrefix));
    p.bands.push_back(std::move(b));
    const int index = int(p.bands.size()) - 1;
    // After the last band that prints above or with it.
    auto at = order.begin();
    for (auto it = order.begin(); it != order.end(); ++it)
        if (BandRank(p.bands[size_t(*it)].type) <= BandRank(type))
            at = it + 1;
    order.insert(at, index);
    StackBands(p, order);
    push(std::move(p), {}, index, QStringLiteral("Add %1").arg(BandTypeCaption(type)));
    return index;
}

bool DesignerDocument::deleteBand(int bandIndex)
{
    const ReportBand *b = band(bandIndex);
    if (!b)
        return false;
    const QString caption = b->name;
    ReportPage p = page();
    std::vector<int> order = BandOrder(p);
    std::erase(order, bandIndex);
    for (int &i : order)
        if (i > bandIndex)
            --i;
    p.bands.erase(p.bands.begin() + bandIndex);
    StackBands(p, order);
    push(std::move(p), {}, -1, QStringLiteral("Delete %1").arg(caption));
    return true;
}

bool DesignerDocument::moveBand(int bandIndex, int steps)
{
    ReportPage p = page();
    std::vector<int> order = BandOrder(p);
    const auto it = std::find(order.begin(), order.end(), bandIndex);
    if (it == order.end())
        return false;
    const int from = int(it - order.begin());
    const int to = std::clamp(from + steps, 0, int(order.size()) - 1);
    if (to == from)
        return false;
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, bandIndex);
    StackBands(p, order);
    push(std::move(p), {}, bandIndex, QStringLiteral("Move Band"));
    return true;
}

bool DesignerDocument::setBandHeight(int bandIndex, double height)
{
    const ReportBand *b = band(bandIndex);
    if (!b || b->type == BandType::Unknown || !std::isfinite(height))
        return false;
    height = std::clamp(height, 0.0, 5000.0);
    if (b->height == height)
        return false;
    ReportPage p = page();
    const std::vector<int> order = BandOrder(p);
    p.bands[size_t(bandIndex)].height = height;
    StackBands(p, order);
    push(std::move(p), {}, bandIndex, QStringLiteral("Resize Band"));
    return true;
}

bool DesignerDocument::setBandProperty(int bandIndex, BandProperty prop, const QString &value, QString *error)
{
    const ReportBand *b = band(bandIndex);
    if (!b || b->type == BandType::Unknown)
        return fail(error, QStringLiteral("No band is selected."));
    if (prop == BandProperty::Height) {
        const auto v = ParseFr3Number(value);
        if (!v || *v < 0 || *v > 5000)
            return fail(error, QStringLiteral("Height must be a number from 0 to 5000."));
        setBandHeight(bandIndex, *v);
        return true;
    }
    if (prop == BandProperty::Name && b->name.compare(value.trimmed(), Qt::CaseInsensitive) != 0) {
        for (const ReportPage &pg : report_.pages)
            for (const ReportBand &x : pg.bands) {
                bool taken = x.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0;
                for (const ReportObject &o : x.objects)
                    taken = taken || o.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0;
                if (taken)
                    return fail(error, QStringLiteral("The name \"%1\" is already used.").arg(value.trimmed()));
            }
    }
    ReportPage p = page();
    ReportBand &target = p.bands[size_t(bandIndex)];
    if (!SetBandPropertyText(target, prop, value, error))
        return false;
    if (BandPropertyText(target, prop) == BandPropertyText(*b, prop))
        return true;
    push(std::move(p), {}, bandIndex, QStringLiteral("Set %1").arg(PropertyCaption(prop)));
    return true;
}

bool DesignerDocument::setPageSetup(const PageSetup &setup, QString *error)
{
    const QString problem = CheckPageSetup(setup);
    if (!problem.isEmpty())
        return fail(error, problem);
    if (PageSetupOf(page()) == setup)
        return true;
    ReportPage p = page();
    ApplyPageSetup(p, setup);
    push(std::move(p), selection_, band_, QStringLiteral("Page Setup"));
    return true;
}

}  // namespace calvora::reports::designer
