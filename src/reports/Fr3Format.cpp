#include "Fr3Format.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <functional>

#include "ReportExpression.h"

namespace calvora::reports {

namespace {

// A generic element tree: the reader first takes the XML apart, then interprets the parts
// it knows; the rest is written back from the tree.
struct XmlNode {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;  // character data that is not only white space
    std::vector<XmlNode> children;
};

constexpr int kMaxDepth = 64;
// Longest attribute value read. A text of this size still lays out in well under a
// second; far longer ones (a megabyte memo) would keep the layout busy for minutes.
// Pictures are kept as hexadecimal text and may be larger.
constexpr qsizetype kMaxAttributeLength = 65536;
constexpr qsizetype kMaxPictureAttributeLength = 32 * 1024 * 1024;

bool readNode(QXmlStreamReader &xml, XmlNode &node, int depth, QString &error)
{
    node.name = xml.name().toString();
    node.attributes = xml.attributes();
    for (const QXmlStreamAttribute &a : node.attributes) {
        const bool picture = a.name().compare(QLatin1String("Picture.Propdata"), Qt::CaseInsensitive) == 0;
        const qsizetype limit = picture ? kMaxPictureAttributeLength : kMaxAttributeLength;
        if (a.value().size() > limit) {
            const QString name = node.attributes.value(QLatin1String("Name")).toString();
            error = QStringLiteral("%1: the attribute %2 is longer than %3 characters")
                        .arg(name.isEmpty() ? QStringLiteral("<%1>").arg(node.name) : name, a.name().toString())
                        .arg(limit);
            return false;
        }
    }
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth >= kMaxDepth) {
                error = QStringLiteral("elements nested too deeply");
                return false;
            }
            node.children.emplace_back();
            if (!readNode(xml, node.children.back(), depth + 1, error))
                return false;
        } else if (token == QXmlStreamReader::EndElement) {
            return true;
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            node.text += xml.text();
        }
    }
    return !xml.hasError();
}

void writeNode(QXmlStreamWriter &w, const XmlNode &node)
{
    w.writeStartElement(node.name);
    w.writeAttributes(node.attributes);
    if (!node.text.isEmpty())
        w.writeCharacters(node.text);
    for (const XmlNode &c : node.children)
        writeNode(w, c);
    w.writeEndElement();
}

QString nodeXml(const XmlNode &node)
{
    QString out;
    QXmlStreamWriter w(&out);
    writeNode(w, node);
    return out;
}

QString childrenXml(const std::vector<const XmlNode *> &nodes)
{
    QString out;
    QXmlStreamWriter w(&out);
    for (const XmlNode *n : nodes)
        writeNode(w, *n);
    return out;
}

// Writes stored XML fragments back into the document being written.
void writeRaw(QXmlStreamWriter &w, const QString &xml)
{
    if (xml.isEmpty())
        return;
    QXmlStreamReader r(QStringLiteral("<r>") + xml + QStringLiteral("</r>"));
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth++ > 0) {
                w.writeStartElement(r.name().toString());
                w.writeAttributes(r.attributes());
            }
            break;
        case QXmlStreamReader::EndElement:
            if (--depth > 0)
                w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (depth > 1 && !r.isWhitespace())
                w.writeCharacters(r.text().toString());
            break;
        default:
            break;
        }
    }
}

// Reads attributes of one element, remembering which ones were interpreted.
class Attrs {
public:
    explicit Attrs(const QXmlStreamAttributes &a) : a_(a) {}
    bool has(const QString &name) const { return a_.hasAttribute(name); }
    QString str(const QString &name, const QString &def = {})
    {
        if (!a_.hasAttribute(name))
            return def;
        used_.insert(name);
        return a_.value(name).toString();
    }
    double num(const QString &name, double def = 0)
    {
        if (!a_.hasAttribute(name))
            return def;
        const auto v = ParseFr3Number(a_.value(name).toString());
        if (!v)
            return def;  // left in the extras so that it is written back as it was
        used_.insert(name);
        return *v;
    }
    bool flag(const QString &name, bool def)
    {
        if (!a_.hasAttribute(name))
            return def;
        used_.insert(name);
        return a_.value(name).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
               || a_.value(name) == QLatin1String("1");
    }
    QColor color(const QString &name, const QColor &def)
    {
        if (!a_.hasAttribute(name))
            return def;
        used_.insert(name);
        return ParseFr3Color(a_.value(name).toString());
    }
    ExtraAttributes extras() const
    {
        ExtraAttributes out;
        for (const QXmlStreamAttribute &x : a_)
            if (!used_.contains(x.qualifiedName().toString()))
                out.append({x.qualifiedName().toString(), x.value().toString()});
        return out;
    }

private:
    const QXmlStreamAttributes &a_;
    QSet<QString> used_;
};

struct Named {
    const char *name;
    int value;
};

template <size_t N>
int lookup(const Named (&table)[N], const QString &text, int def)
{
    for (const Named &n : table)
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    return def;
}

template <size_t N>
QString nameOf(const Named (&table)[N], int value)
{
    for (const Named &n : table)
        if (n.value == value)
            return QLatin1String(n.name);
    return QString();
}

const Named kBands[] = {
    {"TfrxReportTitle", int(BandType::ReportTitle)},   {"TfrxPageHeader", int(BandType::PageHeader)},
    {"TfrxHeader", int(BandType::Header)},             {"TfrxMasterData", int(BandType::MasterData)},
    {"TfrxDetailData", int(BandType::DetailData)},     {"TfrxSubdetailData", int(BandType::SubdetailData)},
    {"TfrxFooter", int(BandType::Footer)},             {"TfrxGroupHeader", int(BandType::GroupHeader)},
    {"TfrxGroupFooter", int(BandType::GroupFooter)},   {"TfrxChild", int(BandType::Child)},
    {"TfrxPageFooter", int(BandType::PageFooter)},     {"TfrxReportSummary", int(BandType::ReportSummary)},
};

const Named kObjects[] = {
    {"TfrxMemoView", int(ObjectKind::Text)},        {"TfrxSysMemoView", int(ObjectKind::Text)},
    {"TfrxLineView", int(ObjectKind::Line)},        {"TfrxShapeView", int(ObjectKind::Shape)},
    {"TfrxPictureView", int(ObjectKind::Picture)},  {"TfrxCheckBoxView", int(ObjectKind::CheckBox)},
    {"TfrxBarCodeView", int(ObjectKind::Barcode)},  {"TfrxBarcode2DView", int(ObjectKind::Barcode)},
};

const Named kHAlign[] = {{"haLeft", int(HAlign::Left)}, {"haRight", int(HAlign::Right)},
                         {"haCenter", int(HAlign::Center)}, {"haBlock", int(HAlign::Block)}};
const Named kVAlign[] = {{"vaTop", int(VAlign::Top)}, {"vaBottom", int(VAlign::Bottom)}, {"vaCenter", int(VAlign::Center)}};
const Named kShapes[] = {{"skRectangle", int(ShapeKind::Rectangle)}, {"skRoundRectangle", int(ShapeKind::RoundRectangle)},
                         {"skEllipse", int(ShapeKind::Ellipse)}};
const Named kFormatKinds[] = {{"fkText", int(DisplayFormat::Kind::Text)}, {"fkNumeric", int(DisplayFormat::Kind::Numeric)},
                              {"fkDateTime", int(DisplayFormat::Kind::DateTime)},
                              {"fkBoolean", int(DisplayFormat::Kind::Boolean)}};
const Named kBarcodes[] = {
    {"bcCode128", int(BarcodeType::Code128)},   {"bcCode128A", int(BarcodeType::Code128)},
    {"bcCode128B", int(BarcodeType::Code128)},  {"bcCode128C", int(BarcodeType::Code128)},
    {"bcCode39", int(BarcodeType::Code39)},     {"bcCode39Extended", int(BarcodeType::Code39)},
    {"bcCode93", int(BarcodeType::Code93)},     {"bcCodeEAN13", int(BarcodeType::Ean13)},
    {"bcCodeEAN8", int(BarcodeType::Ean8)},     {"bcCode_2_5_interleaved", int(BarcodeType::Interleaved2of5)},
    {"bcCodeCodabar", int(BarcodeType::Codabar)}, {"bcCodeQR", int(BarcodeType::Qr)},
    {"bcCodeDataMatrix", int(BarcodeType::DataMatrix)}, {"bcCodePDF417", int(BarcodeType::Pdf417)},
};

const Named kColorNames[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clWindow", 0xFFFFFF}, {"clWindowText", 0x000000}, {"clBtnFace", 0xF0F0F0},
};
constexpr int kClNone = 0x1FFFFFFF;
constexpr int kClDefault = 0x20000000;

bool isDefaultScript(const QString &script)
{
    QString s = script;
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s.isEmpty() || s.compare(QLatin1String("beginend."), Qt::CaseInsensitive) == 0;
}

QString warnOnce(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list.append(text);
    return text;
}

// The embedded picture: a length-prefixed graphic class name, then the graphic's data
// (for bitmaps and JPEG pictures preceded by its 32-bit length).
void readPicture(const QString &hex, ReportObject &o)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty())
        return;
    const int n = quint8(bytes[0]);
    QByteArray data = bytes;
    if (n > 0 && n < 64 && bytes.size() > n + 1 && bytes[1] == 'T') {
        o.pictureClass = QString::fromLatin1(bytes.mid(1, n));
        data = bytes.mid(n + 1);
    }
    if (data.size() > 4) {
        const quint32 len = quint8(data[0]) | quint8(data[1]) << 8 | quint8(data[2]) << 16 | quint32(quint8(data[3])) << 24;
        if (len == quint32(data.size() - 4))
            data = data.mid(4);
    }
    o.pictureData = data;
}

QString writePicture(const ReportObject &o)
{
    QString cls = o.pictureClass;
    if (cls.isEmpty())
        cls = o.pictureData.startsWith("BM") ? QStringLiteral("TBitmap")
              : o.pictureData.startsWith("\xFF\xD8") ? QStringLiteral("TJPEGImage")
                                                     : QStringLiteral("TPngImage");
    QByteArray out;
    const QByteArray name = cls.toLatin1().left(63);
    out.append(char(name.size()));
    out.append(name);
    if (cls == QLatin1String("TBitmap") || cls == QLatin1String("TJPEGImage")) {
        const quint32 len = quint32(o.pictureData.size());
        out.append(char(len & 0xFF)).append(char(len >> 8 & 0xFF)).append(char(len >> 16 & 0xFF)).append(char(len >> 24 & 0xFF));
    }
    out.append(o.pictureData);
    return QString::fromLatin1(out.toHex().toUpper());
}

ReportObject readObject(const XmlNode &n, QStringList &unsupported)
{
    ReportObject o;
    o.className = n.name;
    const int kind = lookup(kObjects, n.name, -1);
    if (kind < 0) {
        o.kind = ObjectKind::Unknown;
        o.name = n.attributes.value(QLatin1String("Name")).toString();
        o.rawXml = nodeXml(n);
        warnOnce(unsupported, QStringLiteral("Object type %1 is not supported").arg(n.name));
        return o;
    }
    o.kind = ObjectKind(kind);
    Attrs a(n.attributes);
    o.name = a.str(QStringLiteral("Name"));
    o.rect = QRectF(a.num(QStringLiteral("Left")), a.num(QStringLiteral("Top")), a.num(QStringLiteral("Width")),
                    a.num(QStringLiteral("Height")));
    o.dataSet = a.str(QStringLiteral("DataSetName"));
    o.dataField = a.str(QStringLiteral("DataField"));
    o.frame.sides = int(a.num(QStringLiteral("Frame.Typ"), 0)) & ReportFrame::All;
    o.frame.width = a.num(QStringLiteral("Frame.Width"), 1);
    o.frame.color = a.color(QStringLiteral("Frame.Color"), Qt::black);
    if (o.kind == ObjectKind::Line && !o.frame.color.isValid())
        o.frame.color = Qt::black;
    o.fill = a.color(QStringLiteral("Color"), QColor());
    if (a.has(QStringLiteral("Fill.BackColor")))
        o.fill = a.color(QStringLiteral("Fill.BackColor"), QColor());

    o.font.family = a.str(QStringLiteral("Font.Name"), o.font.family);
    const double h = a.num(QStringLiteral("Font.Height"), -13);
    o.font.pixelHeight = std::max(1, std::min(2000, int(std::lround(std::fabs(h)))));
    const int style = int(a.num(QStringLiteral("Font.Style"), 0));
    o.font.bold = style & 1;
    o.font.italic = style & 2;
    o.font.underline = style & 4;
    o.font.strikeOut = style & 8;
    o.font.color = a.color(QStringLiteral("Font.Color"), Qt::black);
    if (!o.font.color.isValid())
        o.font.color = Qt::black;

    switch (o.kind) {
    case ObjectKind::Text: {
        o.text = a.str(QStringLiteral("Text"));
        if (o.text.isEmpty() && !n.text.isEmpty())
            o.text = n.text;
        o.allowExpressions = a.flag(QStringLiteral("AllowExpressions"), true);
        o.hAlign = HAlign(lookup(kHAlign, a.str(QStringLiteral("HAlign")), int(HAlign::Left)));
        o.vAlign = VAlign(lookup(kVAlign, a.str(QStringLiteral("VAlign")), int(VAlign::Top)));
        o.wordWrap = a.flag(QStringLiteral("WordWrap"), true);
        const QString stretch = a.str(QStringLiteral("StretchMode"));
        o.stretch = stretch == QLatin1String("smActualHeight") || stretch == QLatin1String("smMaxHeight");
        o.displayFormat.kind = DisplayFormat::Kind(
            lookup(kFormatKinds, a.str(QStringLiteral("DisplayFormat.Kind")), int(DisplayFormat::Kind::Text)));
        o.displayFormat.format = a.str(QStringLiteral("DisplayFormat.FormatStr"));
        o.displayFormat.decimalSeparator = a.str(QStringLiteral("DisplayFormat.DecimalSeparator"));
        o.displayFormat.thousandSeparator = a.str(QStringLiteral("DisplayFormat.ThousandSeparator"));
        break;
    }
    case ObjectKind::Line:
        o.diagonal = a.flag(QStringLiteral("Diagonal"), false);
        break;
    case ObjectKind::Shape:
        o.shape = ShapeKind(lookup(kShapes, a.str(QStringLiteral("Shape")), int(ShapeKind::Rectangle)));
        break;
    case ObjectKind::Picture:
        readPicture(a.str(QStringLiteral("Picture.Propdata")), o);
        o.fileLink = a.str(QStringLiteral("FileLink"));
        o.keepAspectRatio = a.flag(QStringLiteral("KeepAspectRatio"), true);
        o.stretched = a.flag(QStringLiteral("Stretched"), true);
        o.center = a.flag(QStringLiteral("Center"), false);
        break;
    case ObjectKind::CheckBox:
        o.expression = a.str(QStringLiteral("Expression"));
        o.checked = a.flag(QStringLiteral("Checked"), true);
        break;
    case ObjectKind::Barcode: {
        o.barcodeTypeName = a.str(QStringLiteral("BarType"), QStringLiteral("bcCode128"));
        o.barcodeType = BarcodeType(lookup(kBarcodes, o.barcodeTypeName, int(BarcodeType::Unsupported)));
        if (o.barcodeType == BarcodeType::Unsupported)
            warnOnce(unsupported, QStringLiteral("Barcode type %1 is not supported").arg(o.barcodeTypeName));
        o.expression = a.str(QStringLiteral("Expression"));
        o.text = a.str(QStringLiteral("Text"));
        o.showText = a.flag(QStringLiteral("ShowText"), true);
        break;
    }
    case ObjectKind::Unknown:
        break;
    }
    o.extra = a.extras();
    std::vector<const XmlNode *> rest;
    for (const XmlNode &c : n.children)
        rest.push_back(&c);
    o.unknownChildrenXml = childrenXml(rest);
    return o;
}

ReportBand readBand(const XmlNode &n, QStringList &unsupported)
{
    ReportBand b;
    b.className = n.name;
    const int type = lookup(kBands, n.name, -1);
    if (type < 0) {
        b.type = BandType::Unknown;
        b.name = n.attributes.value(QLatin1String("Name")).toString();
        b.rawXml = nodeXml(n);
        warnOnce(unsupported, QStringLiteral("Band type %1 is not supported").arg(n.name));
        return b;
    }
    b.type = BandType(type);
    Attrs a(n.attributes);
    b.name = a.str(QStringLiteral("Name"));
    b.top = a.num(QStringLiteral("Top"));
    b.height = std::max(0.0, a.num(QStringLiteral("Height")));
    b.dataSet = a.str(QStringLiteral("DataSetName"));
    b.condition = a.str(QStringLiteral("Condition"));
    b.child = a.str(QStringLiteral("Child"));
    b.stretched = a.flag(QStringLiteral("Stretched"), false);
    b.startNewPage = a.flag(QStringLiteral("StartNewPage"), false);
    b.printOnFirstPage = a.flag(QStringLiteral("PrintOnFirstPage"), true);
    b.printOnLastPage = a.flag(QStringLiteral("PrintOnLastPage"), true);
    b.reprintOnNewPage = a.flag(QStringLiteral("ReprintOnNewPage"), false);
    b.rowCount = std::clamp(int(a.num(QStringLiteral("RowCount"), 0)), 0, 100000);
    // Left and Width follow the page; they are written anew from it.
    a.str(QStringLiteral("Left"));
    a.str(QStringLiteral("Width"));
    b.extra = a.extras();
    std::vector<const XmlNode *> rest;
    for (const XmlNode &c : n.children) {
        // Children of a band are its objects.
        if (c.name.startsWith(QLatin1String("Tfrx")))
            b.objects.push_back(readObject(c, unsupported));
        else
            rest.push_back(&c);
    }
    b.unknownChildrenXml = childrenXml(rest);
    return b;
}

ReportPage readPage(const XmlNode &n, QStringList &unsupported)
{
    ReportPage p;
    Attrs a(n.attributes);
    p.name = a.str(QStringLiteral("Name"), p.name);
    p.paperWidthMm = std::clamp(a.num(QStringLiteral("PaperWidth"), 210), 10.0, 5000.0);
    p.paperHeightMm = std::clamp(a.num(QStringLiteral("PaperHeight"), 297), 10.0, 5000.0);
    p.paperSize = int(a.num(QStringLiteral("PaperSize"), 9));
    p.landscape = a.str(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
    auto margin = [&](const char *key) {
        return std::clamp(a.num(QLatin1String(key), 10), 0.0, 1000.0);
    };
    p.leftMarginMm = margin("LeftMargin");
    p.rightMarginMm = margin("RightMargin");
    p.topMarginMm = margin("TopMargin");
    p.bottomMarginMm = margin("BottomMargin");
    p.titleBeforeHeader = a.flag(QStringLiteral("TitleBeforeHeader"), true);
    p.extra = a.extras();
    for (const XmlNode &c : n.children)
        p.bands.push_back(readBand(c, unsupported));
    return p;
}

// Writes the attributes of one element: those the model holds, then the kept ones that
// the model did not write (a damaged value kept from reading never doubles an attribute).
class Element {
public:
    explicit Element(QXmlStreamWriter &w) : w_(w) {}
    void attr(const char *name, const QString &value)
    {
        const QString n = QLatin1String(name);
        if (!names_.contains(n)) {
            names_.insert(n);
            w_.writeAttribute(n, value);
        }
    }
    void extras(const ExtraAttributes &extra)
    {
        for (const auto &[k, v] : extra)
            if (!names_.contains(k)) {
                names_.insert(k);
                w_.writeAttribute(k, v);
            }
    }

private:
    QXmlStreamWriter &w_;
    QSet<QString> names_;
};

void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    if (o.kind == ObjectKind::Unknown) {
        writeRaw(w, o.rawXml);
        return;
    }
    QString cls = o.className;
    if (lookup(kObjects, cls, -1) != int(o.kind))
        cls = nameOf(kObjects, int(o.kind));
    if (o.kind == ObjectKind::Barcode && (o.barcodeType == BarcodeType::Qr || o.barcodeType == BarcodeType::DataMatrix
                                          || o.barcodeType == BarcodeType::Pdf417))
        cls = QStringLiteral("TfrxBarcode2DView");
    w.writeStartElement(cls);
    Element e(w);
    e.attr("Name", o.name);
    e.attr("Left", FormatFr3Number(o.rect.left()));
    e.attr("Top", FormatFr3Number(o.rect.top()));
    e.attr("Width", FormatFr3Number(o.rect.width()));
    e.attr("Height", FormatFr3Number(o.rect.height()));
    if (!o.dataSet.isEmpty())
        e.attr("DataSetName", o.dataSet);
    if (!o.dataField.isEmpty())
        e.attr("DataField", o.dataField);
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::CheckBox) {
        e.attr("Font.Color", FormatFr3Color(o.font.color));
        e.attr("Font.Height", QString::number(-o.font.pixelHeight));
        e.attr("Font.Name", o.font.family);
        e.attr("Font.Style",
             QString::number((o.font.bold ? 1 : 0) | (o.font.italic ? 2 : 0) | (o.font.underline ? 4 : 0)
                             | (o.font.strikeOut ? 8 : 0)));
    }
    if (o.frame.sides || o.kind == ObjectKind::Line || o.kind == ObjectKind::Shape) {
        if (o.frame.sides)
            e.attr("Frame.Typ", QString::number(o.frame.sides));
        e.attr("Frame.Width", FormatFr3Number(o.frame.width));
        e.attr("Frame.Color", FormatFr3Color(o.frame.color));
    }
    if (o.fill.isValid())
        e.attr("Color", FormatFr3Color(o.fill));
    switch (o.kind) {
    case ObjectKind::Text:
        if (!o.allowExpressions)
            e.attr("AllowExpressions", QStringLiteral("False"));
        if (o.hAlign != HAlign::Left)
            e.attr("HAlign", nameOf(kHAlign, int(o.hAlign)));
        if (o.vAlign != VAlign::Top)
            e.attr("VAlign", nameOf(kVAlign, int(o.vAlign)));
        if (!o.wordWrap)
            e.attr("WordWrap", QStringLiteral("False"));
        if (o.stretch)
            e.attr("StretchMode", QStringLiteral("smActualHeight"));
        if (!o.displayFormat.isEmpty()) {
            if (!o.displayFormat.decimalSeparator.isEmpty())
                e.attr("DisplayFormat.DecimalSeparator", o.displayFormat.decimalSeparator);
            if (!o.displayFormat.thousandSeparator.isEmpty())
                e.attr("DisplayFormat.ThousandSeparator", o.displayFormat.thousandSeparator);
            e.attr("DisplayFormat.FormatStr", o.displayFormat.format);
            e.attr("DisplayFormat.Kind", nameOf(kFormatKinds, int(o.displayFormat.kind)));
        }
        e.attr("Text", o.text);
        break;
    case ObjectKind::Line:
        if (o.diagonal)
            e.attr("Diagonal", QStringLiteral("True"));
        break;
    case ObjectKind::Shape:
        e.attr("Shape", nameOf(kShapes, int(o.shape)));
        break;
    case ObjectKind::Picture:
        if (!o.fileLink.isEmpty())
            e.attr("FileLink", o.fileLink);
        e.attr("KeepAspectRatio", o.keepAspectRatio ? QStringLiteral("True") : QStringLiteral("False"));
        e.attr("Stretched", o.stretched ? QStringLiteral("True") : QStringLiteral("False"));
        if (o.center)
            e.attr("Center", QStringLiteral("True"));
        if (!o.pictureData.isEmpty())
            e.attr("Picture.Propdata", writePicture(o));
        break;
    case ObjectKind::CheckBox:
        if (!o.expression.isEmpty())
            e.attr("Expression", o.expression);
        e.attr("Checked", o.checked ? QStringLiteral("True") : QStringLiteral("False"));
        break;
    case ObjectKind::Barcode:
        e.attr("BarType", o.barcodeType == BarcodeType::Unsupported || lookup(kBarcodes, o.barcodeTypeName, -1) == int(o.barcodeType)
                               ? o.barcodeTypeName
                               : nameOf(kBarcodes, int(o.barcodeType)));
        if (!o.expression.isEmpty())
            e.attr("Expression", o.expression);
        if (!o.showText)
            e.attr("ShowText", QStringLiteral("False"));
        e.attr("Text", o.text);
        break;
    case ObjectKind::Unknown:
        break;
    }
    e.extras(o.extra);
    writeRaw(w, o.unknownChildrenXml);
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter &w, const ReportBand &b, const ReportPage &page)
{
    if (b.type == BandType::Unknown) {
        writeRaw(w, b.rawXml);
        return;
    }
    QString cls = b.className;
    if (lookup(kBands, cls, -1) != int(b.type))
        cls = nameOf(kBands, int(b.type));
    w.writeStartElement(cls);
    Element e(w);
    e.attr("Name", b.name);
    e.attr("Height", FormatFr3Number(b.height));
    e.attr("Left", QStringLiteral("0"));
    e.attr("Top", FormatFr3Number(b.top));
    e.attr("Width", FormatFr3Number(page.printableRectPx().width()));
    if (!b.dataSet.isEmpty())
        e.attr("DataSetName", b.dataSet);
    if (!b.condition.isEmpty())
        e.attr("Condition", b.condition);
    if (!b.child.isEmpty())
        e.attr("Child", b.child);
    if (b.stretched)
        e.attr("Stretched", QStringLiteral("True"));
    if (b.startNewPage)
        e.attr("StartNewPage", QStringLiteral("True"));
    if (!b.printOnFirstPage)
        e.attr("PrintOnFirstPage", QStringLiteral("False"));
    if (!b.printOnLastPage)
        e.attr("PrintOnLastPage", QStringLiteral("False"));
    if (b.reprintOnNewPage)
        e.attr("ReprintOnNewPage", QStringLiteral("True"));
    if (b.rowCount > 0)
        e.attr("RowCount", QString::number(b.rowCount));
    e.extras(b.extra);
    for (const ReportObject &o : b.objects)
        writeObject(w, o);
    writeRaw(w, b.unknownChildrenXml);
    w.writeEndElement();
}

void writePage(QXmlStreamWriter &w, const ReportPage &p)
{
    if (!p.isReportPage()) {
        writeRaw(w, p.rawXml);
        return;
    }
    w.writeStartElement(QStringLiteral("TfrxReportPage"));
    Element e(w);
    e.attr("Name", p.name);
    e.attr("PaperWidth", FormatFr3Number(p.paperWidthMm));
    e.attr("PaperHeight", FormatFr3Number(p.paperHeightMm));
    e.attr("PaperSize", QString::number(p.paperSize));
    e.attr("Orientation", p.landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
    e.attr("LeftMargin", FormatFr3Number(p.leftMarginMm));
    e.attr("RightMargin", FormatFr3Number(p.rightMarginMm));
    e.attr("TopMargin", FormatFr3Number(p.topMarginMm));
    e.attr("BottomMargin", FormatFr3Number(p.bottomMarginMm));
    if (!p.titleBeforeHeader)
        e.attr("TitleBeforeHeader", QStringLiteral("False"));
    e.extras(p.extra);
    for (const ReportBand &b : p.bands)
        writeBand(w, b, p);
    w.writeEndElement();
}

}  // namespace

std::optional<double> ParseFr3Number(const QString &text)
{
    QString t = text.trimmed();
    // Files written under a locale with a decimal comma hold "37,7953".
    if (t.count(u',') == 1 && !t.contains(u'.'))
        t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9)
        return std::nullopt;
    return v;
}

QString FormatFr3Number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'f', 5);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QColor ParseFr3Color(const QString &text)
{
    const QString t = text.trimmed();
    int value = lookup(kColorNames, t, -1);
    if (t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("clDefault"), Qt::CaseInsensitive) == 0)
        return QColor();
    if (value < 0) {
        bool ok = false;
        qlonglong n = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
        if (!ok)
            return QColor(Qt::black);
        if (n == kClNone || n == kClDefault)
            return QColor();
        if (n < 0) {
            // System colours: the window background is white, everything else dark text.
            const int index = int(n & 0xFF);
            return index == 5 ? QColor(Qt::white) : index == 15 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black);
        }
        value = int(n & 0xFFFFFF);
    }
    return QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
}

QString FormatFr3Color(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("clNone");
    return QString::number(color.red() | color.green() << 8 | color.blue() << 16);
}

TemplateLoadResult ParseReportTemplate(const QByteArray &bytes, const QString &sourceName)
{
    const QString source = sourceName.isEmpty() ? QStringLiteral("The report template") : QStringLiteral("\"%1\"").arg(sourceName);
    QXmlStreamReader xml(bytes);
    XmlNode root;
    QString error;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!readNode(xml, root, 0, error))
                break;
            haveRoot = true;
            break;
        }
    }
    if (xml.hasError() || !error.isEmpty() || !haveRoot) {
        const QString why = !error.isEmpty() ? error : xml.hasError() ? xml.errorString() : QStringLiteral("the file is empty");
        return {std::nullopt, QStringLiteral("%1 is not a valid report template: %2 (line %3)")
                                  .arg(source, why)
                                  .arg(xml.lineNumber())};
    }
    if (root.name != QLatin1String("TfrxReport"))
        return {std::nullopt, QStringLiteral("%1 is not a report template: its root element is <%2>, not <TfrxReport>")
                                  .arg(source, root.name)};

    ReportTemplate report;
    Attrs a(root.attributes);
    report.scriptText = a.str(QStringLiteral("ScriptText.Text"));
    report.extra = a.extras();
    if (!isDefaultScript(report.scriptText))
        warnOnce(report.unsupported, QStringLiteral("The template script is not supported and is not run"));
    std::vector<const XmlNode *> rest;
    for (const XmlNode &c : root.children) {
        if (c.name == QLatin1String("TfrxReportPage")) {
            report.pages.push_back(readPage(c, report.unsupported));
        } else if (c.name == QLatin1String("TfrxDialogPage") || c.name == QLatin1String("TfrxDataPage")) {
            ReportPage p;
            p.name = c.attributes.value(QLatin1String("Name")).toString();
            p.rawXml = nodeXml(c);
            if (c.name == QLatin1String("TfrxDialogPage"))
                warnOnce(report.unsupported, QStringLiteral("Dialog pages are not supported"));
            else if (!c.children.empty())
                warnOnce(report.unsupported, QStringLiteral("Data components of the template are not supported"));
            report.pages.push_back(std::move(p));
        } else {
            rest.push_back(&c);
        }
    }
    report.unknownChildrenXml = childrenXml(rest);
    bool anyReportPage = false;
    for (const ReportPage &p : report.pages)
        anyReportPage = anyReportPage || p.isReportPage();
    if (!anyReportPage)
        return {std::nullopt, QStringLiteral("%1 is not a report template: it has no report page").arg(source)};
    if (const QString problem = TemplateExpressionProblem(report); !problem.isEmpty())
        return {std::nullopt, QStringLiteral("%1 is not a valid report template: %2").arg(source, problem)};
    return {std::move(report), QString()};
}

TemplateLoadResult LoadReportTemplate(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        return {std::nullopt, QStringLiteral("Report template not found: %1").arg(path)};
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Cannot read the report template %1: %2").arg(path, f.errorString())};
    return ParseReportTemplate(f.readAll(), path);
}

QByteArray WriteReportTemplate(const ReportTemplate &report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("TfrxReport"));
    Element e(w);
    e.attr("Version", QStringLiteral("4.0"));
    e.attr("ScriptText.Text", report.scriptText.isEmpty() ? QStringLiteral("begin\r\n\r\nend.") : report.scriptText);
    e.extras(report.extra);
    writeRaw(w, report.unknownChildrenXml);
    for (const ReportPage &p : report.pages)
        writePage(w, p);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool SaveReportTemplate(const ReportTemplate &report, const QString &path, QString *error)
{
    QSaveFile f(path);
    const QByteArray bytes = WriteReportTemplate(report);
    // On a full disk write() may store only part without an error: check the count, or
    // commit() would put a truncated template in place of the old one.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write the report template %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

}  // namespace calvora::reports
