/*
 * Translates between the fields of report objects and bands and the text the property inspector
 * shows and edits. PropertiesOf chooses which properties a kind or band type offers,
 * PropertyCaption and PropertyChoices give each one's label and any fixed values, the
 * *PropertyText functions render a field as text, and Set*PropertyText parses text back,
 * validating it. A setter that rejects its input returns false, writes a message to `error` when
 * one is given, and leaves that field as it was. Enumerated values travel as the English captions
 * of the fr3 tables, and numbers, booleans, colours and frames each have one parser and one
 * formatter here.
 */
#include "ObjectProperties.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <optional>

#include "NewObjects.h"
#include "reports/Fr3Format.h"
#include "reports/Fr3Names.h"

namespace calvora::reports::designer {

namespace {

// The translation context of the inspector's captions and messages.
struct ObjectProperties {
    // Gives the helpers a static tr() whose translation context is "ObjectProperties".
    Q_DECLARE_TR_FUNCTIONS(ObjectProperties)
};

// boolText depends on this order: index 0 is True, index 1 is False.
const QStringList kBool = {QStringLiteral("True"), QStringLiteral("False")};

// The inspector's words for enumerated values, in the order it offers them.
template <typename Row, size_t N>
QStringList captions(const Row (&rows)[N])
{
    // One caption per table row in row order, so index i here is row i; enumeration in
    // SetObjectPropertyText relies on that to map a chosen index back to rows[i].value.
    QStringList out;
    for (const Row &r : rows)
        out << QLatin1String(r.caption);
    return out;
}

// An empty string when the value has no row in the table.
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
    // A row is offered only when looking up its own value lands on that very row, so a symbology
    // listed under several names appears once.
    for (const fr3::BarcodeName &b : fr3::kBarcodes)
        if (fr3::RowOf(fr3::kBarcodes, b.value) == &b)
            out << QLatin1String(b.name);
    return out;
}

struct FrameSide {
    int bit;
    const char *name;
};
// This order is the order frameText lists sides in.
const FrameSide kSides[] = {{ReportFrame::Left, "Left"}, {ReportFrame::Right, "Right"}, {ReportFrame::Top, "Top"},
                            {ReportFrame::Bottom, "Bottom"}};

QString numberText(double v)
{
    // Two decimals, then trailing zeros and a bare dot are trimmed: 12.50 becomes "12.5", 3.00
    // becomes "3".
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    // A tiny negative such as -0.001 formats as "-0.00", trims to "-0", and is shown as "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Writes the same words PropertyChoices offers for booleans.
QString boolText(bool b) { return b ? kBool[0] : kBool[1]; }

std::optional<bool> parseBool(const QString &v)
{
    // Accepts true/false, yes/no and 1/0 in any case, after trimming; anything else is rejected.
    const QString t = v.trimmed().toLower();
    if (t == u"true" || t == u"yes" || t == u"1")
        return true;
    if (t == u"false" || t == u"no" || t == u"0")
        return false;
    return std::nullopt;
}

// An invalid colour is how "no colour" is held, and it reads as "None".
QString colorText(const QColor &c) { return c.isValid() ? c.name().toUpper() : QStringLiteral("None"); }

// "#RRGGBB", an SVG colour name, a file colour (clRed, a number) or None.
std::optional<QColor> parseColor(const QString &v, bool allowNone)
{
    // Empty text, "None" and the file's no-colour name all mean no colour, accepted only when
    // `allowNone` is set.
    const QString t = v.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0
        || t.compare(fr3::kNoColor, Qt::CaseInsensitive) == 0) {
        if (allowNone)
            return QColor();
        return std::nullopt;
    }
    // Text in the file's own notation, with a "cl" prefix, a whole number or a "$" prefix, goes to
    // the fr3 parser; the "cl" test is case-sensitive, so "CLRED" falls through to QColor.
    if (t.startsWith(QLatin1String("cl")) || QRegularExpression(QStringLiteral("^-?\\d+$")).match(t).hasMatch()
        || t.startsWith(u'$')) {
        const QColor c = ParseFr3Color(t);
        if (c.isValid())
            return c;
        return allowNone ? std::optional<QColor>(QColor()) : std::nullopt;
    }
    // Anything else goes to QColor, which takes "#RRGGBB" and SVG colour names.
    const QColor c(t);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString frameText(int sides)
{
    // No sides shows as "None"; all four bits of ReportFrame::All show as "All", otherwise the
    // sides are joined with ", ".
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
    // Words can be split by commas, plus signs, semicolons or spaces, so "Left+Top" and "left,
    // top" both give Left | Top; empty text gives 0.
    for (const QString &part : v.split(QRegularExpression(QStringLiteral("[,+;\\s]+")), Qt::SkipEmptyParts)) {
        // "None" adds nothing, so "None, Left" still gives Left.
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
        // One unknown word rejects the whole value.
        if (!found)
            return std::nullopt;
    }
    return sides;
}

int choiceIndex(const QStringList &choices, const QString &v)
{
    // Matching is case-insensitive on the trimmed value, and the first match wins.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].compare(v.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool fail(QString *error, const QString &text)
{
    // Always returns false so callers can write `return fail(...)`; a null `error` just drops the
    // message.
    if (error)
        *error = text;
    return false;
}

}  // namespace

QList<ObjectProperty> PropertiesOf(ObjectKind kind)
{
    using P = ObjectProperty;
    // Every kind starts with Name and Band; an Unknown object offers nothing else, not even its
    // position.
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
        // A line offers no frame sides, only the width and colour of its stroke.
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
    // Data set and row count only for data bands, a condition only for group headers, and
    // print-on-first/last-page only for page headers and footers.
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
    case P::Name: return ObjectProperties::tr("Name");
    case P::Band: return ObjectProperties::tr("Band");
    case P::Left: return ObjectProperties::tr("Left");
    case P::Top: return ObjectProperties::tr("Top");
    case P::Width: return ObjectProperties::tr("Width");
    case P::Height: return ObjectProperties::tr("Height");
    case P::Text: return ObjectProperties::tr("Text");
    case P::Expression: return ObjectProperties::tr("Expression");
    case P::DataSet: return ObjectProperties::tr("Data Set");
    case P::DataField: return ObjectProperties::tr("Data Field");
    case P::FontName: return ObjectProperties::tr("Font Name");
    case P::FontSize: return ObjectProperties::tr("Font Size");
    case P::FontBold: return ObjectProperties::tr("Bold");
    case P::FontItalic: return ObjectProperties::tr("Italic");
    case P::FontUnderline: return ObjectProperties::tr("Underline");
    case P::FontColor: return ObjectProperties::tr("Font Color");
    case P::HAlign: return ObjectProperties::tr("Horizontal Alignment");
    case P::VAlign: return ObjectProperties::tr("Vertical Alignment");
    case P::WordWrap: return ObjectProperties::tr("Word Wrap");
    case P::AllowExpressions: return ObjectProperties::tr("Allow Expressions");
    case P::Stretch: return ObjectProperties::tr("Stretch");
    case P::Frame: return ObjectProperties::tr("Frame");
    case P::FrameWidth: return ObjectProperties::tr("Frame Width");
    case P::FrameColor: return ObjectProperties::tr("Frame Color");
    case P::Fill: return ObjectProperties::tr("Fill");
    case P::FormatKind: return ObjectProperties::tr("Format Kind");
    case P::FormatString: return ObjectProperties::tr("Format");
    case P::Shape: return ObjectProperties::tr("Shape");
    case P::Diagonal: return ObjectProperties::tr("Diagonal");
    case P::FileLink: return ObjectProperties::tr("File Link");
    case P::KeepAspectRatio: return ObjectProperties::tr("Keep Aspect Ratio");
    case P::BarType: return ObjectProperties::tr("Barcode Type");
    case P::ShowText: return ObjectProperties::tr("Show Text");
    case P::Checked: return ObjectProperties::tr("Checked");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString PropertyCaption(BandProperty p)
{
    using P = BandProperty;
    switch (p) {
    case P::Name: return ObjectProperties::tr("Name");
    case P::Type: return ObjectProperties::tr("Type");
    case P::Height: return ObjectProperties::tr("Height");
    case P::DataSet: return ObjectProperties::tr("Data Set");
    case P::Condition: return ObjectProperties::tr("Condition");
    case P::Child: return ObjectProperties::tr("Child Band");
    case P::Stretched: return ObjectProperties::tr("Stretched");
    case P::StartNewPage: return ObjectProperties::tr("Start New Page");
    case P::PrintOnFirstPage: return ObjectProperties::tr("Print On First Page");
    case P::PrintOnLastPage: return ObjectProperties::tr("Print On Last Page");
    case P::ReprintOnNewPage: return ObjectProperties::tr("Reprint On New Page");
    case P::RowCount: return ObjectProperties::tr("Row Count");
    }
    return {};
}

QStringList PropertyChoices(ObjectProperty p)
{
    using P = ObjectProperty;
    switch (p) {
    // Every boolean property offers the same True/False list that boolText writes.
    case P::FontBold: case P::FontItalic: case P::FontUnderline: case P::WordWrap: case P::AllowExpressions:
    case P::Stretch: case P::Diagonal: case P::KeepAspectRatio: case P::ShowText: case P::Checked:
        return kBool;
    case P::HAlign: return captions(fr3::kHAligns);
    case P::VAlign: return captions(fr3::kVAligns);
    case P::FormatKind: return captions(fr3::kFormatKinds);
    case P::Shape: return captions(fr3::kShapes);
    case P::BarType: return barChoices();
    // An empty list for any property without a fixed set of values.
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
        // The band is found by address, so `o` must be a reference into `page`'s bands; a copy
        // finds no band and shows empty.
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
    // Shown in whole points, rounded from the stored pixel height.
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
    // The range is inclusive at both ends, and the message names the property and the bounds, for
    // example "Width must be a number from 0 to 10000."
    auto number = [&](double min, double max) -> std::optional<double> {
        const auto v = ParseFr3Number(value);
        if (!v || *v < min || *v > max) {
            fail(error, ObjectProperties::tr("%1 must be a number from %2 to %3.").arg(caption, numberText(min), numberText(max)));
            return std::nullopt;
        }
        return v;
    };
    // Leaves the target untouched when the text is not a boolean.
    auto flag = [&](bool &target) {
        const auto b = parseBool(value);
        if (!b)
            return fail(error, ObjectProperties::tr("%1 must be True or False.").arg(caption));
        target = *b;
        return true;
    };
    // `allowNone` decides both whether None is accepted and which message a bad value gets.
    auto color = [&](QColor &target, bool allowNone) {
        const auto c = parseColor(value, allowNone);
        if (!c) {
            const QString text =
                allowNone ? ObjectProperties::tr("%1: \"%2\" is not a colour (write #RRGGBB or a colour name, or None).")
                          : ObjectProperties::tr("%1: \"%2\" is not a colour (write #RRGGBB or a colour name).");
            return fail(error, text.arg(caption, value));
        }
        target = *c;
        return true;
    };
    // Writes the error itself and returns -1 on no match, so callers only test for a negative
    // index.
    auto choice = [&](const QStringList &choices) {
        const int i = choiceIndex(choices, value);
        if (i < 0)
            fail(error, ObjectProperties::tr("%1 must be one of: %2.").arg(caption, choices.join(QStringLiteral(", "))));
        return i;
    };
    // Generic over the table and the field, so one lambda serves alignments, format kinds and
    // shapes.
    auto enumeration = [&](const auto &rows, auto &target) {
        const int i = choice(captions(rows));
        if (i < 0)
            return false;
        target = rows[i].value;
        return true;
    };
    switch (p) {
    case P::Name: {
        // The name is checked only for its form, not for being unique in the template.
        const QString name = value.trimmed();
        if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(name).hasMatch())
            return fail(error, ObjectProperties::tr("A name starts with a letter and holds only letters, digits and _."));
        o.name = name;
        return true;
    }
    case P::Band:
        // Always rejected here, because changing band is a move.
        return fail(error, ObjectProperties::tr("The band of an object is changed by moving it."));
    case P::Left:
    case P::Top: {
        const auto v = number(-10000, 10000);
        if (!v)
            return false;
        // moveLeft and moveTop keep the size, while setWidth and setHeight below keep the top-left
        // corner.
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
            return fail(error, ObjectProperties::tr("Font Name cannot be empty."));
        o.font.family = value.trimmed();
        return true;
    case P::FontSize: {
        // Points from 1 to 500, fractions allowed, stored as pixels with at least 1.
        const auto v = number(1, 500);
        if (!v)
            return false;
        o.font.pixelHeight = PixelsFromPoints(*v);
        return true;
    }
    case P::FontBold: return flag(o.font.bold);
    case P::FontItalic: return flag(o.font.italic);
    case P::FontUnderline: return flag(o.font.underline);
    // Font and frame colours must be real colours; only Fill takes None, below.
    case P::FontColor: return color(o.font.color, false);
    case P::HAlign: return enumeration(fr3::kHAligns, o.hAlign);
    case P::VAlign: return enumeration(fr3::kVAligns, o.vAlign);
    case P::WordWrap: return flag(o.wordWrap);
    case P::AllowExpressions: return flag(o.allowExpressions);
    case P::Stretch: return flag(o.stretch);
    case P::Frame: {
        const auto sides = parseFrame(value);
        if (!sides)
            return fail(error, ObjectProperties::tr("Frame is None, All, or sides among Left, Right, Top, Bottom."));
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
        // The index refers to a fresh barChoices() list in the same order, and the written name is
        // stored as the offered one rather than as typed.
        const int i = choice(barChoices());
        if (i < 0)
            return false;
        o.barcodeTypeName = barChoices()[i];
        // The name was taken from kBarcodes itself, so the table lookup is dereferenced directly.
        o.barcodeType = *fr3::ValueNamed(fr3::kBarcodes, o.barcodeTypeName);
        return true;
    }
    case P::ShowText: return flag(o.showText);
    case P::Checked: return flag(o.checked);
    }
    // Reached only by a value outside the enumeration.
    return false;
}

QString BandPropertyText(const ReportBand &b, BandProperty p)
{
    using P = BandProperty;
    switch (p) {
    case P::Name: return b.name;
    // Shows the translated caption, unlike the enumerated object properties, which show the
    // English table captions.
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
            return fail(error, ObjectProperties::tr("%1 must be True or False.").arg(PropertyCaption(p)));
        target = *v;
        return true;
    };
    switch (p) {
    case P::Name: {
        const QString name = value.trimmed();
        if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(name).hasMatch())
            return fail(error, ObjectProperties::tr("A name starts with a letter and holds only letters, digits and _."));
        b.name = name;
        return true;
    }
    case P::Type: return fail(error, ObjectProperties::tr("The type of a band cannot be changed; add a band of the other type."));
    case P::Height: {
        // The same number parser as object sizes, limited to 0–5000 inclusive.
        const auto v = ParseFr3Number(value);
        if (!v || *v < 0 || *v > 5000)
            return fail(error, ObjectProperties::tr("Height must be a number from 0 to 5000."));
        b.height = *v;
        return true;
    }
    case P::DataSet: b.dataSet = value.trimmed(); return true;
    case P::Condition: b.condition = value; return true;
    // The child band's name is stored trimmed; whether such a band exists is not checked here.
    case P::Child: b.child = value.trimmed(); return true;
    case P::Stretched: return flag(b.stretched);
    case P::StartNewPage: return flag(b.startNewPage);
    case P::PrintOnFirstPage: return flag(b.printOnFirstPage);
    case P::PrintOnLastPage: return flag(b.printOnLastPage);
    case P::ReprintOnNewPage: return flag(b.reprintOnNewPage);
    case P::RowCount: {
        bool ok = false;
        // toInt accepts only a whole number, so "1.5" is rejected along with values beyond
        // 0–100000.
        const int n = value.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 100000)
            return fail(error, ObjectProperties::tr("Row Count must be a whole number from 0 to 100000."));
        b.rowCount = n;
        return true;
    }
    }
    return false;
}

}  // namespace calvora::reports::designer
