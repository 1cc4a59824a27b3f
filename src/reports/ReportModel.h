#pragma once
// The report template model: what a ".fr3" file describes, in the units the file stores.
//
// Geometry is in pixels at 96 per inch (the file's own unit): band tops relative to the
// page's printable area, object rectangles relative to their band. Paper sizes and margins
// are in millimetres. Everything the reader does not understand is kept as XML text
// (attributes it does not read, whole elements it does not know) and written back on save,
// so a template survives a round trip through the designer unchanged in meaning.
//
// Qt Core and Gui value types only; no widgets.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>
#include <vector>

namespace calvora::reports {

inline constexpr double kPixelsPerInch = 96.0;
inline constexpr double kPixelsPerMm = kPixelsPerInch / 25.4;

// Attributes the reader did not interpret, written back unchanged (in their order).
using ExtraAttributes = QList<QPair<QString, QString>>;

struct ReportFont {
    QString family = QStringLiteral("Arial");
    int pixelHeight = 13;  // 10 points at 96 per inch
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
};

// Lines drawn around an object (bits as the file stores them).
struct ReportFrame {
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
    int sides = 0;
    double width = 1.0;
    QColor color = Qt::black;
};

// How a value is shown: the file's DisplayFormat.Kind and FormatStr.
struct DisplayFormat {
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    QString format;               // "%2.2f", "#,##0.00", "dd.mm.yyyy", "No,Yes"
    QString decimalSeparator;     // empty: the locale's
    QString thousandSeparator;
    bool isEmpty() const { return kind == Kind::Text && format.isEmpty(); }
};

enum class HAlign { Left, Right, Center, Block };
enum class VAlign { Top, Bottom, Center };

enum class ObjectKind {
    Text,      // TfrxMemoView, TfrxSysMemoView
    Line,      // TfrxLineView
    Shape,     // TfrxShapeView (rectangle, rounded rectangle, ellipse)
    Picture,   // TfrxPictureView
    CheckBox,  // TfrxCheckBoxView
    Barcode,   // TfrxBarCodeView, TfrxBarcode2DView
    Unknown,   // anything else: kept as XML, reported as not supported
};

enum class ShapeKind { Rectangle, RoundRectangle, Ellipse };

// Symbologies the engine draws (through zint).
enum class BarcodeType { Code128, Code39, Code93, Ean13, Ean8, Interleaved2of5, Codabar, Qr, DataMatrix, Pdf417, Unsupported };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString className;  // the element name as read (TfrxMemoView, TfrxSysMemoView, ...)
    QString name;
    QRectF rect;        // pixels, relative to the band

    // Text
    QString text;                 // may hold [expressions]
    bool allowExpressions = true;
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = false;         // grows to fit its text (StretchMode smActualHeight/smMaxHeight)
    DisplayFormat displayFormat;

    // Common
    ReportFrame frame;
    QColor fill;                  // invalid: transparent
    QString dataSet;              // DataSetName
    QString dataField;            // DataField

    // Line / shape
    bool diagonal = false;
    ShapeKind shape = ShapeKind::Rectangle;

    // Picture: embedded bytes (as image file data, e.g. PNG), a file path (may hold
    // [expressions]) or dataSet/dataField.
    QByteArray pictureData;
    QString pictureClass;         // the graphic class the file named (TPngImage, TBitmap, ...)
    QString fileLink;
    bool keepAspectRatio = true;
    bool stretched = true;
    bool center = false;

    // Barcode: expression (without brackets, e.g. <Master Table."gagesn">) or fixed text
    BarcodeType barcodeType = BarcodeType::Code128;
    QString barcodeTypeName;      // as the file names it (bcCode128, bcCodeQR, ...)
    QString expression;           // also the check box expression
    bool showText = true;

    // Check box
    bool checked = false;

    ExtraAttributes extra;        // attributes not interpreted
    QString unknownChildrenXml;   // child elements not interpreted
    QString rawXml;               // the whole element, for ObjectKind::Unknown
};

enum class BandType {
    ReportTitle,   // TfrxReportTitle
    PageHeader,    // TfrxPageHeader
    Header,        // TfrxHeader: data header
    MasterData,    // TfrxMasterData
    DetailData,    // TfrxDetailData
    SubdetailData, // TfrxSubdetailData
    Footer,        // TfrxFooter: data footer
    GroupHeader,   // TfrxGroupHeader
    GroupFooter,   // TfrxGroupFooter
    Child,         // TfrxChild
    PageFooter,    // TfrxPageFooter
    ReportSummary, // TfrxReportSummary
    Unknown,       // kept as XML
};

struct ReportBand {
    BandType type = BandType::MasterData;
    QString className;
    QString name;
    double top = 0;       // pixels from the top of the printable area (design order)
    double height = 0;    // pixels
    QString dataSet;      // data bands: DataSetName
    QString condition;    // group header: the value whose change starts a group
    QString child;        // name of the child band printed after this one
    bool stretched = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;   // page header and footer
    bool printOnLastPage = true;
    bool reprintOnNewPage = false;  // data and group headers
    int rowCount = 0;               // data band without a data set: print this many times
    std::vector<ReportObject> objects;
    ExtraAttributes extra;
    QString unknownChildrenXml;
    QString rawXml;       // BandType::Unknown
};

struct ReportPage {
    QString name = QStringLiteral("Page1");
    double paperWidthMm = 210;
    double paperHeightMm = 297;
    int paperSize = 9;    // the file's paper code (9 = A4), kept for the designer
    bool landscape = false;
    double leftMarginMm = 10, rightMarginMm = 10, topMarginMm = 10, bottomMarginMm = 10;
    bool titleBeforeHeader = true;
    std::vector<ReportBand> bands;
    ExtraAttributes extra;
    QString rawXml;       // a page the engine does not lay out (dialog pages, data page)
    bool isReportPage() const { return rawXml.isEmpty(); }

    // Paper and printable area in pixels.
    double widthPx() const { return paperWidthMm * kPixelsPerMm; }
    double heightPx() const { return paperHeightMm * kPixelsPerMm; }
    QRectF printableRectPx() const;
};

struct ReportTemplate {
    QString scriptText;   // the template script; kept, not run
    std::vector<ReportPage> pages;
    ExtraAttributes extra;            // attributes of the report element
    QString unknownChildrenXml;       // report-level elements other than pages
    // Parts of the template the engine keeps but does not carry out ("not supported").
    QStringList unsupported;

    // Every data set name the template refers to (bands, objects, expressions).
    QStringList dataSetNames() const;
};

// A new template as the designer starts it: one A4 portrait page, margins 10 mm,
// Arial 10 points.
ReportTemplate NewReportTemplate();

}  // namespace calvora::reports
