#pragma once
// The words of the ".fr3" format, each written once: the element classes of bands and
// objects, the names of enumerated values, barcode types and colours, and the attribute
// names. The reader, the writer and the designer all take their words from here, so a
// band type or a barcode symbology the engine learns is one row in a table below.
//
// Names are read without regard to case. Where a table holds several names for one value
// the first is the one written, and the later ones are other spellings read as that value.

#include <QString>
#include <optional>

#include "ReportModel.h"

namespace calvora::reports::fr3 {

// ---- Elements -------------------------------------------------------------------------

inline constexpr QLatin1StringView kReportClass{"TfrxReport"};
inline constexpr QLatin1StringView kReportPageClass{"TfrxReportPage"};
inline constexpr QLatin1StringView kDialogPageClass{"TfrxDialogPage"};
inline constexpr QLatin1StringView kDataPageClass{"TfrxDataPage"};
// Bands and objects are elements of classes with this prefix; other children of a band
// are not objects and are kept as XML.
inline constexpr QLatin1StringView kClassPrefix{"Tfrx"};

// In the order the designer offers them.
struct BandClass {
    BandType value;
    const char *name;        // the element; empty in the row that stands for unknown bands
    const char *namePrefix;  // a new band is named prefix + number ("MasterData1")
    const char *caption;     // the type as the designer shows it
    int rank;                // where the designer inserts a new band: lower ranks stand higher
    double newHeight;        // pixels, for a new band
};
inline constexpr BandClass kBandClasses[] = {
    {BandType::ReportTitle, "TfrxReportTitle", "ReportTitle", "Report Title", 0, 40},
    {BandType::PageHeader, "TfrxPageHeader", "PageHeader", "Page Header", 1, 30},
    {BandType::Header, "TfrxHeader", "Header", "Header", 2, 24},
    {BandType::GroupHeader, "TfrxGroupHeader", "GroupHeader", "Group Header", 3, 24},
    {BandType::MasterData, "TfrxMasterData", "MasterData", "Master Data", 4, 24},
    {BandType::DetailData, "TfrxDetailData", "DetailData", "Detail Data", 5, 20},
    {BandType::SubdetailData, "TfrxSubdetailData", "SubdetailData", "Subdetail Data", 6, 20},
    {BandType::Child, "TfrxChild", "Child", "Child", 7, 20},
    {BandType::GroupFooter, "TfrxGroupFooter", "GroupFooter", "Group Footer", 8, 24},
    {BandType::Footer, "TfrxFooter", "Footer", "Footer", 9, 24},
    {BandType::ReportSummary, "TfrxReportSummary", "ReportSummary", "Report Summary", 10, 40},
    {BandType::PageFooter, "TfrxPageFooter", "PageFooter", "Page Footer", 11, 30},
    {BandType::Unknown, "", "Band", "Unsupported band", 12, 0},
};

// Two-dimensional symbologies are written as objects of their own class.
inline constexpr char kBarcode2DClass[] = "TfrxBarcode2DView";

// In the order the designer offers them.
struct ObjectClass {
    ObjectKind value;
    const char *name;        // the element; empty in the row that stands for unknown objects
    const char *namePrefix;  // a new object is named prefix + number ("Memo1")
    const char *caption;     // the kind as the designer shows it
};
inline constexpr ObjectClass kObjectClasses[] = {
    {ObjectKind::Text, "TfrxMemoView", "Memo", "Text"},
    {ObjectKind::Text, "TfrxSysMemoView", "Memo", "Text"},
    {ObjectKind::Line, "TfrxLineView", "Line", "Line"},
    {ObjectKind::Shape, "TfrxShapeView", "Shape", "Rectangle"},
    {ObjectKind::Picture, "TfrxPictureView", "Picture", "Picture"},
    {ObjectKind::Barcode, "TfrxBarCodeView", "BarCode", "Barcode"},
    {ObjectKind::Barcode, kBarcode2DClass, "BarCode", "Barcode"},
    {ObjectKind::CheckBox, "TfrxCheckBoxView", "CheckBox", "Check Box"},
    {ObjectKind::Unknown, "", "Object", "Unsupported object"},
};

// The designer's words for a type or kind come from these rows; a value without a row
// gets the unknown one.
const BandClass &BandClassOf(BandType type);
const ObjectClass &ObjectClassOf(ObjectKind kind);

// ---- Enumerated values ----------------------------------------------------------------

template <typename Enum>
struct EnumName {
    Enum value;
    const char *name;     // in the file
    const char *caption;  // in the designer's inspector
};
// In the order of the enums, which is the order the inspector offers them in.
inline constexpr EnumName<HAlign> kHAligns[] = {
    {HAlign::Left, "haLeft", "Left"},
    {HAlign::Right, "haRight", "Right"},
    {HAlign::Center, "haCenter", "Center"},
    {HAlign::Block, "haBlock", "Block"},
};
inline constexpr EnumName<VAlign> kVAligns[] = {
    {VAlign::Top, "vaTop", "Top"},
    {VAlign::Bottom, "vaBottom", "Bottom"},
    {VAlign::Center, "vaCenter", "Center"},
};
inline constexpr EnumName<ShapeKind> kShapes[] = {
    {ShapeKind::Rectangle, "skRectangle", "Rectangle"},
    {ShapeKind::RoundRectangle, "skRoundRectangle", "RoundRectangle"},
    {ShapeKind::Ellipse, "skEllipse", "Ellipse"},
};
inline constexpr EnumName<DisplayFormat::Kind> kFormatKinds[] = {
    {DisplayFormat::Kind::Text, "fkText", "Text"},
    {DisplayFormat::Kind::Numeric, "fkNumeric", "Numeric"},
    {DisplayFormat::Kind::DateTime, "fkDateTime", "DateTime"},
    {DisplayFormat::Kind::Boolean, "fkBoolean", "Boolean"},
};

struct BarcodeName {
    BarcodeType value;
    const char *name;
    bool twoDimensional = false;  // written as a kBarcode2DClass object
};
// The designer offers the first name of each symbology, in this order.
inline constexpr BarcodeName kBarcodes[] = {
    {BarcodeType::Code128, "bcCode128"},
    {BarcodeType::Code128, "bcCode128A"},
    {BarcodeType::Code128, "bcCode128B"},
    {BarcodeType::Code128, "bcCode128C"},
    {BarcodeType::Code39, "bcCode39"},
    {BarcodeType::Code39, "bcCode39Extended"},
    {BarcodeType::Code93, "bcCode93"},
    {BarcodeType::Ean13, "bcCodeEAN13"},
    {BarcodeType::Ean8, "bcCodeEAN8"},
    {BarcodeType::Interleaved2of5, "bcCode_2_5_interleaved"},
    {BarcodeType::Codabar, "bcCodeCodabar"},
    {BarcodeType::Qr, "bcCodeQR", true},
    {BarcodeType::DataMatrix, "bcCodeDataMatrix", true},
    {BarcodeType::Pdf417, "bcCodePDF417", true},
};
bool IsTwoDimensional(BarcodeType type);

// Delphi colour numbers (0x00BBGGRR) by name.
struct ColorName {
    int value;
    const char *name;
};
inline constexpr ColorName kColorNames[] = {
    {0x000000, "clBlack"},  {0x000080, "clMaroon"}, {0x008000, "clGreen"},     {0x008080, "clOlive"},
    {0x800000, "clNavy"},   {0x800080, "clPurple"}, {0x808000, "clTeal"},      {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},    {0x00FF00, "clLime"},      {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},   {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},     {0xFFFFFF, "clWhite"},
    {0xFFFFFF, "clWindow"}, {0x000000, "clWindowText"}, {0xF0F0F0, "clBtnFace"},
};
// No colour (transparent), by name and by number; "default" is read as no colour too.
inline constexpr QLatin1StringView kNoColor{"clNone"};
inline constexpr QLatin1StringView kDefaultColor{"clDefault"};
inline constexpr int kNoColorNumber = 0x1FFFFFFF;
inline constexpr int kDefaultColorNumber = 0x20000000;

// The value a name read from a file stands for, or nothing.
template <typename Row, size_t N>
std::optional<decltype(Row::value)> ValueNamed(const Row (&rows)[N], QStringView name)
{
    for (const Row &row : rows)
        if (*row.name && name.compare(QLatin1StringView(row.name), Qt::CaseInsensitive) == 0)
            return row.value;
    return std::nullopt;
}

// The first row of a value, or null.
template <typename Row, size_t N>
const Row *RowOf(const Row (&rows)[N], decltype(Row::value) value)
{
    for (const Row &row : rows)
        if (row.value == value)
            return &row;
    return nullptr;
}

// The name written for a value; empty when the table has none.
template <typename Row, size_t N>
QString NameOf(const Row (&rows)[N], decltype(Row::value) value)
{
    const Row *row = RowOf(rows, value);
    return row ? QString(QLatin1StringView(row->name)) : QString();
}

// ---- Attribute values -----------------------------------------------------------------

inline constexpr QLatin1StringView kTrue{"True"};
inline constexpr QLatin1StringView kFalse{"False"};
inline constexpr QLatin1StringView kPortrait{"poPortrait"};
inline constexpr QLatin1StringView kLandscape{"poLandscape"};
// The stretch modes that let a text grow; the writer writes the first.
inline constexpr QLatin1StringView kStretchToText{"smActualHeight"};
inline constexpr QLatin1StringView kStretchToMaxHeight{"smMaxHeight"};
// The script of a template without one, and the format version the writer states.
inline constexpr QLatin1StringView kEmptyScript{"begin\r\n\r\nend."};
inline constexpr QLatin1StringView kFormatVersion{"4.0"};
// Graphic classes of embedded pictures.
inline constexpr QLatin1StringView kBitmapGraphic{"TBitmap"};
inline constexpr QLatin1StringView kJpegGraphic{"TJPEGImage"};
inline constexpr QLatin1StringView kPngGraphic{"TPngImage"};

// ---- Attribute names ------------------------------------------------------------------

namespace attr {
// Every element
inline constexpr QLatin1StringView kName{"Name"};
inline constexpr QLatin1StringView kLeft{"Left"};
inline constexpr QLatin1StringView kTop{"Top"};
inline constexpr QLatin1StringView kWidth{"Width"};
inline constexpr QLatin1StringView kHeight{"Height"};
inline constexpr QLatin1StringView kDataSetName{"DataSetName"};
// The report
inline constexpr QLatin1StringView kVersion{"Version"};
inline constexpr QLatin1StringView kScriptText{"ScriptText.Text"};
// Pages
inline constexpr QLatin1StringView kPaperWidth{"PaperWidth"};
inline constexpr QLatin1StringView kPaperHeight{"PaperHeight"};
inline constexpr QLatin1StringView kPaperSize{"PaperSize"};
inline constexpr QLatin1StringView kOrientation{"Orientation"};
inline constexpr QLatin1StringView kLeftMargin{"LeftMargin"};
inline constexpr QLatin1StringView kRightMargin{"RightMargin"};
inline constexpr QLatin1StringView kTopMargin{"TopMargin"};
inline constexpr QLatin1StringView kBottomMargin{"BottomMargin"};
inline constexpr QLatin1StringView kTitleBeforeHeader{"TitleBeforeHeader"};
// Bands
inline constexpr QLatin1StringView kCondition{"Condition"};
inline constexpr QLatin1StringView kChild{"Child"};
inline constexpr QLatin1StringView kStretched{"Stretched"};  // also pictures
inline constexpr QLatin1StringView kStartNewPage{"StartNewPage"};
inline constexpr QLatin1StringView kPrintOnFirstPage{"PrintOnFirstPage"};
inline constexpr QLatin1StringView kPrintOnLastPage{"PrintOnLastPage"};
inline constexpr QLatin1StringView kReprintOnNewPage{"ReprintOnNewPage"};
inline constexpr QLatin1StringView kRowCount{"RowCount"};
// Objects
inline constexpr QLatin1StringView kDataField{"DataField"};
inline constexpr QLatin1StringView kFrameType{"Frame.Typ"};
inline constexpr QLatin1StringView kFrameWidth{"Frame.Width"};
inline constexpr QLatin1StringView kFrameColor{"Frame.Color"};
inline constexpr QLatin1StringView kColor{"Color"};
inline constexpr QLatin1StringView kFillBackColor{"Fill.BackColor"};
inline constexpr QLatin1StringView kFontName{"Font.Name"};
inline constexpr QLatin1StringView kFontHeight{"Font.Height"};
inline constexpr QLatin1StringView kFontStyle{"Font.Style"};
inline constexpr QLatin1StringView kFontColor{"Font.Color"};
inline constexpr QLatin1StringView kText{"Text"};  // texts and barcodes
inline constexpr QLatin1StringView kAllowExpressions{"AllowExpressions"};
inline constexpr QLatin1StringView kHAlign{"HAlign"};
inline constexpr QLatin1StringView kVAlign{"VAlign"};
inline constexpr QLatin1StringView kWordWrap{"WordWrap"};
inline constexpr QLatin1StringView kStretchMode{"StretchMode"};
inline constexpr QLatin1StringView kFormatKind{"DisplayFormat.Kind"};
inline constexpr QLatin1StringView kFormatString{"DisplayFormat.FormatStr"};
inline constexpr QLatin1StringView kDecimalSeparator{"DisplayFormat.DecimalSeparator"};
inline constexpr QLatin1StringView kThousandSeparator{"DisplayFormat.ThousandSeparator"};
inline constexpr QLatin1StringView kDiagonal{"Diagonal"};
inline constexpr QLatin1StringView kShape{"Shape"};
inline constexpr QLatin1StringView kPicture{"Picture.Propdata"};
inline constexpr QLatin1StringView kFileLink{"FileLink"};
inline constexpr QLatin1StringView kKeepAspectRatio{"KeepAspectRatio"};
inline constexpr QLatin1StringView kCenter{"Center"};
inline constexpr QLatin1StringView kExpression{"Expression"};  // check boxes and barcodes
inline constexpr QLatin1StringView kChecked{"Checked"};
inline constexpr QLatin1StringView kBarType{"BarType"};
inline constexpr QLatin1StringView kShowText{"ShowText"};
}  // namespace attr

}  // namespace calvora::reports::fr3
