/*
 * Reads and writes report templates in the FR3 XML form. The whole XML tree is read first; then
 * the root, its pages, their bands and the bands' objects are turned into the report model, and
 * writing walks the model back in the same order. Attrs marks each attribute the model takes, so
 * those left over become extras. Element writes the model's attributes first and then only those
 * extras whose names are still unwritten. Unknown objects, bands and non-report pages keep their
 * raw XML and are written back from it, and each unsupported feature adds one warning line to the
 * template's list.
 */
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

#include "Fr3Names.h"
#include "Fr3XmlTree.h"
#include "ReportExpression.h"

namespace calvora::reports {

using namespace fr3;

namespace {

// Reads attributes of one element, remembering which ones were interpreted.
class Attrs {
public:
    // Holds a reference, so the attributes must outlive the Attrs object. has() does not mark a
    // name as used; only the getters below do, and only when the attribute exists.
    explicit Attrs(const QXmlStreamAttributes &a) : a_(a) {}
    bool has(QLatin1StringView name) const { return a_.hasAttribute(name); }
    QString str(QLatin1StringView name, const QString &def = {})
    {
        if (!a_.hasAttribute(name))
            return def;
        used_.insert(name);
        return a_.value(name).toString();
    }
    double num(QLatin1StringView name, double def = 0)
    {
        if (!a_.hasAttribute(name))
            return def;
        const auto v = ParseFr3Number(a_.value(name).toString());
        if (!v)
            return def;  // left in the extras so that it is written back as it was
        used_.insert(name);
        return *v;
    }
    bool flag(QLatin1StringView name, bool def)
    {
        if (!a_.hasAttribute(name))
            return def;
        used_.insert(name);
        // Only "1" or the true keyword in any case counts as true; every other present value reads
        // as false.
        return a_.value(name).compare(kTrue, Qt::CaseInsensitive) == 0
               || a_.value(name) == QLatin1String("1");
    }
    QColor color(QLatin1StringView name, const QColor &def)
    {
        if (!a_.hasAttribute(name))
            return def;
        used_.insert(name);
        // The none and default values give an invalid QColor, which callers either keep as "no
        // colour" or replace with black.
        return ParseFr3Color(a_.value(name).toString());
    }
    // Attributes no getter consumed, in the element's order, so writing them back keeps them as
    // they were.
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

// Whitespace is stripped from both texts before a case-insensitive comparison, so a reformatted
// default script still counts as the default. Empty text counts too.
bool isDefaultScript(const QString &script)
{
    QString s = script;
    static const QRegularExpression space(QStringLiteral("\\s"));
    static const QString empty = QString(kEmptyScript).remove(space);
    s.remove(space);
    return s.isEmpty() || s.compare(empty, Qt::CaseInsensitive) == 0;
}

QLatin1StringView flagText(bool on) { return on ? kTrue : kFalse; }

// Keeps each warning once, however many objects raise it.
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
    // An empty result leaves pictureClass and pictureData as they were.
    if (bytes.isEmpty())
        return;
    const int n = quint8(bytes[0]);
    QByteArray data = bytes;
    // A first byte from 1 to 63 followed by "T" is read as the class name's length: those n bytes
    // are the name and the rest is the data. Without such a prefix, all bytes are taken as data.
    if (n > 0 && n < 64 && bytes.size() > n + 1 && bytes[1] == 'T') {
        o.pictureClass = QString::fromLatin1(bytes.mid(1, n));
        data = bytes.mid(n + 1);
    }
    if (data.size() > 4) {
        // The four bytes are a little-endian length. They are dropped only when they equal the
        // count of bytes that follow: 104 bytes whose first four read 100 leave 100 bytes, while
        // other data is kept whole.
        const quint32 len = quint8(data[0]) | quint8(data[1]) << 8 | quint8(data[2]) << 16 | quint32(quint8(data[3])) << 24;
        if (len == quint32(data.size() - 4))
            data = data.mid(4);
    }
    o.pictureData = data;
}

QString writePicture(const ReportObject &o)
{
    QString cls = o.pictureClass;
    // Without a kept class name, the data's leading bytes choose the bitmap or JPEG class, and PNG
    // otherwise.
    if (cls.isEmpty())
        cls = o.pictureData.startsWith("BM")           ? kBitmapGraphic
              : o.pictureData.startsWith("\xFF\xD8") ? kJpegGraphic
                                                     : kPngGraphic;
    QByteArray out;
    // Capped at 63 bytes so the length byte stays within the 1–63 range readPicture accepts.
    const QByteArray name = cls.toLatin1().left(63);
    out.append(char(name.size()));
    out.append(name);
    // Only these two classes get the 32-bit little-endian length, matching what readPicture
    // strips. PNG data goes out without it.
    if (cls == kBitmapGraphic || cls == kJpegGraphic) {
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
    const std::optional<ObjectKind> kind = ValueNamed(kObjectClasses, n.name);
    // Elements whose class is not in the object table keep their raw XML and only their name, and
    // writeObject emits that raw XML instead of rebuilding them.
    if (!kind) {
        o.kind = ObjectKind::Unknown;
        o.name = n.attributes.value(attr::kName).toString();
        o.rawXml = XmlText(n);
        warnOnce(unsupported, QStringLiteral("Object type %1 is not supported").arg(n.name));
        return o;
    }
    o.kind = *kind;
    Attrs a(n.attributes);
    o.name = a.str(attr::kName);
    o.rect = QRectF(a.num(attr::kLeft), a.num(attr::kTop), a.num(attr::kWidth), a.num(attr::kHeight));
    o.dataSet = a.str(attr::kDataSetName);
    o.dataField = a.str(attr::kDataField);
    // Bits outside ReportFrame::All are dropped from the frame type.
    o.frame.sides = int(a.num(attr::kFrameType, 0)) & ReportFrame::All;
    o.frame.width = a.num(attr::kFrameWidth, 1);
    o.frame.color = a.color(attr::kFrameColor, Qt::black);
    // A line whose frame colour reads as none or default gets black. Other kinds keep the invalid
    // colour, which writeObject writes back as none.
    if (o.kind == ObjectKind::Line && !o.frame.color.isValid())
        o.frame.color = Qt::black;
    o.fill = a.color(attr::kColor, QColor());
    // FillBackColor, when present, wins over Color. Both are consumed, so writeObject writes the
    // fill back under Color only.
    if (a.has(attr::kFillBackColor))
        o.fill = a.color(attr::kFillBackColor, QColor());

    o.font.family = a.str(attr::kFontName, o.font.family);
    // The file stores the height negated. Its magnitude is kept as pixels, clamped to 1–2000: -13
    // becomes 13 and is written back as -13.
    const double h = a.num(attr::kFontHeight, -13);
    o.font.pixelHeight = std::max(1, std::min(2000, int(std::lround(std::fabs(h)))));
    // Bits 1, 2, 4 and 8 are bold, italic, underline and strike-out; writeObject packs them the
    // same way.
    const int style = int(a.num(attr::kFontStyle, 0));
    o.font.bold = style & 1;
    o.font.italic = style & 2;
    o.font.underline = style & 4;
    o.font.strikeOut = style & 8;
    o.font.color = a.color(attr::kFontColor, Qt::black);
    if (!o.font.color.isValid())
        o.font.color = Qt::black;

    switch (o.kind) {
    case ObjectKind::Text: {
        o.text = a.str(attr::kText);
        // Text held as element content is used when the attribute is missing or empty.
        if (o.text.isEmpty() && !n.text.isEmpty())
            o.text = n.text;
        o.allowExpressions = a.flag(attr::kAllowExpressions, true);
        o.hAlign = ValueNamed(kHAligns, a.str(attr::kHAlign)).value_or(HAlign::Left);
        o.vAlign = ValueNamed(kVAligns, a.str(attr::kVAlign)).value_or(VAlign::Top);
        o.wordWrap = a.flag(attr::kWordWrap, true);
        const QString stretch = a.str(attr::kStretchMode);
        // Both stretch modes map to one flag, so writeObject can only write kStretchToText back.
        o.stretch = stretch == kStretchToText || stretch == kStretchToMaxHeight;
        o.displayFormat.kind = ValueNamed(kFormatKinds, a.str(attr::kFormatKind)).value_or(DisplayFormat::Kind::Text);
        o.displayFormat.format = a.str(attr::kFormatString);
        o.displayFormat.decimalSeparator = a.str(attr::kDecimalSeparator);
        o.displayFormat.thousandSeparator = a.str(attr::kThousandSeparator);
        break;
    }
    case ObjectKind::Line:
        o.diagonal = a.flag(attr::kDiagonal, false);
        break;
    case ObjectKind::Shape:
        o.shape = ValueNamed(kShapes, a.str(attr::kShape)).value_or(ShapeKind::Rectangle);
        break;
    case ObjectKind::Picture:
        readPicture(a.str(attr::kPicture), o);
        o.fileLink = a.str(attr::kFileLink);
        o.keepAspectRatio = a.flag(attr::kKeepAspectRatio, true);
        o.stretched = a.flag(attr::kStretched, true);
        o.center = a.flag(attr::kCenter, false);
        break;
    case ObjectKind::CheckBox:
        o.expression = a.str(attr::kExpression);
        o.checked = a.flag(attr::kChecked, true);
        break;
    case ObjectKind::Barcode: {
        // A missing type reads as the Code 128 name. An unknown name is kept as text with
        // BarcodeType::Unsupported, so writeObject can write it back unchanged.
        o.barcodeTypeName = a.str(attr::kBarType, NameOf(kBarcodes, BarcodeType::Code128));
        o.barcodeType = ValueNamed(kBarcodes, o.barcodeTypeName).value_or(BarcodeType::Unsupported);
        if (o.barcodeType == BarcodeType::Unsupported)
            warnOnce(unsupported, QStringLiteral("Barcode type %1 is not supported").arg(o.barcodeTypeName));
        o.expression = a.str(attr::kExpression);
        o.text = a.str(attr::kText);
        o.showText = a.flag(attr::kShowText, true);
        break;
    }
    case ObjectKind::Unknown:
        break;
    }
    // Taken after every getter has run, so it holds only the attributes no branch consumed.
    o.extra = a.extras();
    std::vector<const XmlNode *> rest;
    for (const XmlNode &c : n.children)
        rest.push_back(&c);
    // Objects have no parsed children; all of them are kept as raw XML.
    o.unknownChildrenXml = XmlText(rest);
    return o;
}

ReportBand readBand(const XmlNode &n, QStringList &unsupported)
{
    ReportBand b;
    b.className = n.name;
    const std::optional<BandType> type = ValueNamed(kBandClasses, n.name);
    if (!type) {
        b.type = BandType::Unknown;
        b.name = n.attributes.value(attr::kName).toString();
        b.rawXml = XmlText(n);
        warnOnce(unsupported, QStringLiteral("Band type %1 is not supported").arg(n.name));
        return b;
    }
    b.type = *type;
    Attrs a(n.attributes);
    b.name = a.str(attr::kName);
    b.top = a.num(attr::kTop);
    // Negative heights become 0, and the row count is held in 0–100000.
    b.height = std::max(0.0, a.num(attr::kHeight));
    b.dataSet = a.str(attr::kDataSetName);
    b.condition = a.str(attr::kCondition);
    b.child = a.str(attr::kChild);
    b.stretched = a.flag(attr::kStretched, false);
    b.startNewPage = a.flag(attr::kStartNewPage, false);
    b.printOnFirstPage = a.flag(attr::kPrintOnFirstPage, true);
    b.printOnLastPage = a.flag(attr::kPrintOnLastPage, true);
    b.reprintOnNewPage = a.flag(attr::kReprintOnNewPage, false);
    b.rowCount = std::clamp(int(a.num(attr::kRowCount, 0)), 0, 100000);
    // Left and Width follow the page; they are written anew from it.
    a.str(attr::kLeft);
    // Reading Left and Width only marks them used, so extras() leaves out the file's values and
    // writeBand's values stand alone.
    a.str(attr::kWidth);
    b.extra = a.extras();
    std::vector<const XmlNode *> rest;
    // Children with the class prefix become objects. Any others are kept as raw XML and written
    // after the objects.
    for (const XmlNode &c : n.children) {
        // Children of a band are its objects.
        if (c.name.startsWith(kClassPrefix))
            b.objects.push_back(readObject(c, unsupported));
        else
            rest.push_back(&c);
    }
    b.unknownChildrenXml = XmlText(rest);
    return b;
}

ReportPage readPage(const XmlNode &n, QStringList &unsupported)
{
    ReportPage p;
    Attrs a(n.attributes);
    p.name = a.str(attr::kName, p.name);
    // Paper dimensions default to 210 by 297 and are clamped to 10–5000; margins default to 10 and
    // are clamped to 0–1000.
    p.paperWidthMm = std::clamp(a.num(attr::kPaperWidth, 210), 10.0, 5000.0);
    p.paperHeightMm = std::clamp(a.num(attr::kPaperHeight, 297), 10.0, 5000.0);
    p.paperSize = int(a.num(attr::kPaperSize, 9));
    // Any orientation other than the landscape keyword, including a missing one, reads as
    // portrait.
    p.landscape = a.str(attr::kOrientation) == kLandscape;
    auto margin = [&](QLatin1StringView key) { return std::clamp(a.num(key, 10), 0.0, 1000.0); };
    p.leftMarginMm = margin(attr::kLeftMargin);
    p.rightMarginMm = margin(attr::kRightMargin);
    p.topMarginMm = margin(attr::kTopMargin);
    p.bottomMarginMm = margin(attr::kBottomMargin);
    p.titleBeforeHeader = a.flag(attr::kTitleBeforeHeader, true);
    p.extra = a.extras();
    // Every child of a report page is read as a band; readBand keeps unknown classes raw.
    for (const XmlNode &c : n.children)
        p.bands.push_back(readBand(c, unsupported));
    return p;
}

// Writes the attributes of one element: those the model holds, then the kept ones that
// the model did not write (a damaged value kept from reading never doubles an attribute).
class Element {
public:
    explicit Element(QXmlStreamWriter &w) : w_(w) {}
    // The first value written under a name wins and later ones are skipped, so model attributes
    // written before extras() take precedence over kept copies.
    void attr(QLatin1StringView name, const QString &value)
    {
        const QString n = name;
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
        WriteXmlText(w, o.rawXml);
        return;
    }
    QString cls = o.className;
    // The class name read from the file is kept while it still maps to the object's kind.
    // Otherwise the table's name for the kind is used.
    if (ValueNamed(kObjectClasses, cls) != o.kind)
        cls = NameOf(kObjectClasses, o.kind);
    // Two-dimensional barcode types use the 2D barcode class, whatever the class was.
    if (o.kind == ObjectKind::Barcode && IsTwoDimensional(o.barcodeType))
        cls = QLatin1StringView(kBarcode2DClass);
    w.writeStartElement(cls);
    Element e(w);
    e.attr(attr::kName, o.name);
    e.attr(attr::kLeft, FormatFr3Number(o.rect.left()));
    e.attr(attr::kTop, FormatFr3Number(o.rect.top()));
    e.attr(attr::kWidth, FormatFr3Number(o.rect.width()));
    e.attr(attr::kHeight, FormatFr3Number(o.rect.height()));
    if (!o.dataSet.isEmpty())
        e.attr(attr::kDataSetName, o.dataSet);
    if (!o.dataField.isEmpty())
        e.attr(attr::kDataField, o.dataField);
    // Only text, barcode and check box objects carry font attributes, and the height goes out
    // negated.
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::CheckBox) {
        e.attr(attr::kFontColor, FormatFr3Color(o.font.color));
        e.attr(attr::kFontHeight, QString::number(-o.font.pixelHeight));
        e.attr(attr::kFontName, o.font.family);
        e.attr(attr::kFontStyle,
             QString::number((o.font.bold ? 1 : 0) | (o.font.italic ? 2 : 0) | (o.font.underline ? 4 : 0)
                             | (o.font.strikeOut ? 8 : 0)));
    }
    // Lines and shapes get a frame width and colour even with no sides set; other kinds get them
    // only when a side is set.
    if (o.frame.sides || o.kind == ObjectKind::Line || o.kind == ObjectKind::Shape) {
        if (o.frame.sides)
            e.attr(attr::kFrameType, QString::number(o.frame.sides));
        e.attr(attr::kFrameWidth, FormatFr3Number(o.frame.width));
        e.attr(attr::kFrameColor, FormatFr3Color(o.frame.color));
    }
    // An invalid fill writes no Color attribute, which readObject reads back as no fill.
    if (o.fill.isValid())
        e.attr(attr::kColor, FormatFr3Color(o.fill));
    switch (o.kind) {
    case ObjectKind::Text:
        // Text attributes equal to readObject's defaults are left out, and reading the file back
        // gives the same values.
        if (!o.allowExpressions)
            e.attr(attr::kAllowExpressions, kFalse);
        if (o.hAlign != HAlign::Left)
            e.attr(attr::kHAlign, NameOf(kHAligns, o.hAlign));
        if (o.vAlign != VAlign::Top)
            e.attr(attr::kVAlign, NameOf(kVAligns, o.vAlign));
        if (!o.wordWrap)
            e.attr(attr::kWordWrap, kFalse);
        if (o.stretch)
            e.attr(attr::kStretchMode, kStretchToText);
        if (!o.displayFormat.isEmpty()) {
            if (!o.displayFormat.decimalSeparator.isEmpty())
                e.attr(attr::kDecimalSeparator, o.displayFormat.decimalSeparator);
            if (!o.displayFormat.thousandSeparator.isEmpty())
                e.attr(attr::kThousandSeparator, o.displayFormat.thousandSeparator);
            e.attr(attr::kFormatString, o.displayFormat.format);
            e.attr(attr::kFormatKind, NameOf(kFormatKinds, o.displayFormat.kind));
        }
        // The text is written even when empty.
        e.attr(attr::kText, o.text);
        break;
    case ObjectKind::Line:
        if (o.diagonal)
            e.attr(attr::kDiagonal, kTrue);
        break;
    case ObjectKind::Shape:
        e.attr(attr::kShape, NameOf(kShapes, o.shape));
        break;
    case ObjectKind::Picture:
        if (!o.fileLink.isEmpty())
            e.attr(attr::kFileLink, o.fileLink);
        // Both picture flags are written explicitly as true or false.
        e.attr(attr::kKeepAspectRatio, flagText(o.keepAspectRatio));
        e.attr(attr::kStretched, flagText(o.stretched));
        if (o.center)
            e.attr(attr::kCenter, kTrue);
        if (!o.pictureData.isEmpty())
            e.attr(attr::kPicture, writePicture(o));
        break;
    case ObjectKind::CheckBox:
        if (!o.expression.isEmpty())
            e.attr(attr::kExpression, o.expression);
        e.attr(attr::kChecked, flagText(o.checked));
        break;
    case ObjectKind::Barcode:
        // The name read from the file is kept when the type is unsupported or the name still gives
        // this type. Otherwise the table's name for the current type replaces it.
        e.attr(attr::kBarType, o.barcodeType == BarcodeType::Unsupported || ValueNamed(kBarcodes, o.barcodeTypeName) == o.barcodeType
                                   ? o.barcodeTypeName
                                   : NameOf(kBarcodes, o.barcodeType));
        if (!o.expression.isEmpty())
            e.attr(attr::kExpression, o.expression);
        if (!o.showText)
            e.attr(attr::kShowText, kFalse);
        e.attr(attr::kText, o.text);
        break;
    case ObjectKind::Unknown:
        break;
    }
    e.extras(o.extra);
    // Unknown children follow every attribute, since QXmlStreamWriter attributes must precede
    // element content.
    WriteXmlText(w, o.unknownChildrenXml);
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter &w, const ReportBand &b, const ReportPage &page)
{
    if (b.type == BandType::Unknown) {
        WriteXmlText(w, b.rawXml);
        return;
    }
    QString cls = b.className;
    if (ValueNamed(kBandClasses, cls) != b.type)
        cls = NameOf(kBandClasses, b.type);
    w.writeStartElement(cls);
    Element e(w);
    e.attr(attr::kName, b.name);
    e.attr(attr::kHeight, FormatFr3Number(b.height));
    // Left is 0 and Width is the page's printable width, the two values readBand ignored when
    // reading.
    e.attr(attr::kLeft, QStringLiteral("0"));
    e.attr(attr::kTop, FormatFr3Number(b.top));
    e.attr(attr::kWidth, FormatFr3Number(page.printableRectPx().width()));
    if (!b.dataSet.isEmpty())
        e.attr(attr::kDataSetName, b.dataSet);
    if (!b.condition.isEmpty())
        e.attr(attr::kCondition, b.condition);
    if (!b.child.isEmpty())
        e.attr(attr::kChild, b.child);
    if (b.stretched)
        e.attr(attr::kStretched, kTrue);
    if (b.startNewPage)
        e.attr(attr::kStartNewPage, kTrue);
    if (!b.printOnFirstPage)
        e.attr(attr::kPrintOnFirstPage, kFalse);
    if (!b.printOnLastPage)
        e.attr(attr::kPrintOnLastPage, kFalse);
    if (b.reprintOnNewPage)
        e.attr(attr::kReprintOnNewPage, kTrue);
    if (b.rowCount > 0)
        e.attr(attr::kRowCount, QString::number(b.rowCount));
    e.extras(b.extra);
    for (const ReportObject &o : b.objects)
        writeObject(w, o);
    WriteXmlText(w, b.unknownChildrenXml);
    w.writeEndElement();
}

void writePage(QXmlStreamWriter &w, const ReportPage &p)
{
    // Pages that are not report pages are written back from their kept raw XML.
    if (!p.isReportPage()) {
        WriteXmlText(w, p.rawXml);
        return;
    }
    w.writeStartElement(kReportPageClass);
    Element e(w);
    e.attr(attr::kName, p.name);
    e.attr(attr::kPaperWidth, FormatFr3Number(p.paperWidthMm));
    e.attr(attr::kPaperHeight, FormatFr3Number(p.paperHeightMm));
    e.attr(attr::kPaperSize, QString::number(p.paperSize));
    e.attr(attr::kOrientation, p.landscape ? kLandscape : kPortrait);
    e.attr(attr::kLeftMargin, FormatFr3Number(p.leftMarginMm));
    e.attr(attr::kRightMargin, FormatFr3Number(p.rightMarginMm));
    e.attr(attr::kTopMargin, FormatFr3Number(p.topMarginMm));
    e.attr(attr::kBottomMargin, FormatFr3Number(p.bottomMarginMm));
    if (!p.titleBeforeHeader)
        e.attr(attr::kTitleBeforeHeader, kFalse);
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
    // The swap needs exactly one comma and no point: "37,7953" becomes 37.7953, while "1,234.5" or
    // "1,2,3" stay as they are and fail to parse.
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Non-numbers, infinities, NaN and magnitudes above 1e9 give nullopt, which Attrs::num turns
    // into its default.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9)
        return std::nullopt;
    return v;
}

QString FormatFr3Number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Five decimals, then trailing zeros and a bare point are cut only while a point remains. For
    // example, 37.7953 gives "37.79530" then "37.7953", 100 gives "100", and -0.000001 gives
    // "-0.00000" then "-0" then "0".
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
    // The table of colour names is tried first; the none and default names in any case give an
    // invalid colour.
    int value = ValueNamed(kColorNames, t).value_or(-1);
    if (t.compare(kNoColor, Qt::CaseInsensitive) == 0 || t.compare(kDefaultColor, Qt::CaseInsensitive) == 0)
        return QColor();
    if (value < 0) {
        bool ok = false;
        // Numbers are decimal, or hexadecimal after "$". Text that is neither gives black.
        qlonglong n = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
        if (!ok)
            return QColor(Qt::black);
        if (n == kNoColorNumber || n == kDefaultColorNumber)
            return QColor();
        // Negative numbers are system colours picked by their low byte: 5 gives white, 15 a light
        // grey and every other index black.
        if (n < 0) {
            // System colours: the window background is white, everything else dark text.
            const int index = int(n & 0xFF);
            return index == 5 ? QColor(Qt::white) : index == 15 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black);
        }
        value = int(n & 0xFFFFFF);
    }
    // Red sits in the lowest byte and blue in the highest: 255 gives pure red and 16711680 pure
    // blue. FormatFr3Color packs the channels back the same way, dropping alpha.
    return QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
}

QString FormatFr3Color(const QColor &color)
{
    if (!color.isValid())
        return kNoColor;
    return QString::number(color.red() | color.green() << 8 | color.blue() << 16);
}

TemplateLoadResult ParseReportTemplate(const QByteArray &bytes, const QString &sourceName)
{
    const QString source = sourceName.isEmpty() ? QStringLiteral("The report template") : QStringLiteral("\"%1\"").arg(sourceName);
    QXmlStreamReader xml(bytes);
    XmlNode root;
    QString error;
    bool haveRoot = false;
    // The loop stops at the first start element, which ReadXmlNode reads into root. Content after
    // that element is not checked.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!ReadXmlNode(xml, root, 0, error))
                break;
            haveRoot = true;
            break;
        }
    }
    if (xml.hasError() || !error.isEmpty() || !haveRoot) {
        // The node reader's own error wins over the XML reader's, and a document with no element
        // reports an empty file.
        const QString why = !error.isEmpty() ? error : xml.hasError() ? xml.errorString() : QStringLiteral("the file is empty");
        return {std::nullopt, QStringLiteral("%1 is not a valid report template: %2 (line %3)")
                                  .arg(source, why)
                                  .arg(xml.lineNumber())};
    }
    if (root.name != kReportClass)
        return {std::nullopt, QStringLiteral("%1 is not a report template: its root element is <%2>, not <TfrxReport>")
                                  .arg(source, root.name)};

    ReportTemplate report;
    Attrs a(root.attributes);
    report.scriptText = a.str(attr::kScriptText);
    report.extra = a.extras();
    // A script other than the default is kept and written back, but only raises a warning.
    if (!isDefaultScript(report.scriptText))
        warnOnce(report.unsupported, QStringLiteral("The template script is not supported and is not run"));
    std::vector<const XmlNode *> rest;
    for (const XmlNode &c : root.children) {
        // Report pages are parsed. Dialog and data pages keep their raw XML, warning for dialog
        // pages and for data pages with children. Other children are kept raw and written back
        // ahead of the pages.
        if (c.name == kReportPageClass) {
            report.pages.push_back(readPage(c, report.unsupported));
        } else if (c.name == kDialogPageClass || c.name == kDataPageClass) {
            ReportPage p;
            p.name = c.attributes.value(attr::kName).toString();
            p.rawXml = XmlText(c);
            if (c.name == kDialogPageClass)
                warnOnce(report.unsupported, QStringLiteral("Dialog pages are not supported"));
            else if (!c.children.empty())
                warnOnce(report.unsupported, QStringLiteral("Data components of the template are not supported"));
            report.pages.push_back(std::move(p));
        } else {
            rest.push_back(&c);
        }
    }
    report.unknownChildrenXml = XmlText(rest);
    bool anyReportPage = false;
    for (const ReportPage &p : report.pages)
        anyReportPage = anyReportPage || p.isReportPage();
    // A model is returned only when the template holds at least one report page and passes the
    // expression check.
    if (!anyReportPage)
        return {std::nullopt, QStringLiteral("%1 is not a report template: it has no report page").arg(source)};
    if (const QString problem = TemplateExpressionProblem(report); !problem.isEmpty())
        return {std::nullopt, QStringLiteral("%1 is not a valid report template: %2").arg(source, problem)};
    return {std::move(report), QString()};
}

TemplateLoadResult LoadReportTemplate(const QString &path)
{
    QFile f(path);
    // Checked before open(), so a missing path or a directory gets the not-found message rather
    // than an open error.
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
    w.writeStartElement(kReportClass);
    Element e(w);
    // Version and script go first through Element, so the same names in the kept extras are
    // dropped. An empty script is written as the default one, which isDefaultScript reads back
    // without a warning.
    e.attr(attr::kVersion, kFormatVersion);
    e.attr(attr::kScriptText, report.scriptText.isEmpty() ? QString(kEmptyScript) : report.scriptText);
    e.extras(report.extra);
    // Kept unknown root children are written before the pages, whatever their place in the file.
    WriteXmlText(w, report.unknownChildrenXml);
    for (const ReportPage &p : report.pages)
        writePage(w, p);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool SaveReportTemplate(const ReportTemplate &report, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so any
    // failure leaves the old template in place. The error text is set only when a pointer is
    // given.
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
