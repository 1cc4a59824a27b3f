#pragma once
// The properties the designer's inspector lists for objects and bands, and their
// conversions to and from the text the inspector shows: captions, fixed choices, the
// value as text, and setting a value from text with the reason when it does not fit.
// Qt Core and Gui only.

#include <QList>
#include <QString>
#include <QStringList>

#include "reports/ReportModel.h"

namespace calvora::reports::designer {

enum class ObjectProperty {
    Name, Band, Left, Top, Width, Height,
    Text, Expression, DataSet, DataField,
    FontName, FontSize, FontBold, FontItalic, FontUnderline, FontColor,
    HAlign, VAlign, WordWrap, AllowExpressions, Stretch,
    Frame, FrameWidth, FrameColor, Fill,
    FormatKind, FormatString,
    Shape, Diagonal, FileLink, KeepAspectRatio, BarType, ShowText, Checked,
};

enum class BandProperty {
    Name, Type, Height, DataSet, Condition, Child, Stretched, StartNewPage,
    PrintOnFirstPage, PrintOnLastPage, ReprintOnNewPage, RowCount,
};

// What the inspector lists for an object of the kind, in order.
QList<ObjectProperty> PropertiesOf(ObjectKind kind);
QList<BandProperty> PropertiesOf(BandType type);
QString PropertyCaption(ObjectProperty p);
QString PropertyCaption(BandProperty p);
// The fixed values a property takes (True/False, alignments, ...); empty for free text.
QStringList PropertyChoices(ObjectProperty p);
QStringList PropertyChoices(BandProperty p);

// The property as the inspector shows it, and setting it from such text. A value that
// does not fit leaves the object unchanged and gives the reason. Band is not set here
// (it moves the object: DesignerDocument::setObjectProperty).
QString ObjectPropertyText(const ReportObject &o, ObjectProperty p, const ReportPage &page);
bool SetObjectPropertyText(ReportObject &o, ObjectProperty p, const QString &value, QString *error);
QString BandPropertyText(const ReportBand &b, BandProperty p);
bool SetBandPropertyText(ReportBand &b, BandProperty p, const QString &value, QString *error);

}  // namespace calvora::reports::designer
