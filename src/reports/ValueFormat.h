#pragma once
// How report values are shown: display formats (numeric, date and time, boolean words)
// and the natural text of a value without one.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "ReportModel.h"

namespace calvora::reports {

// A value as shown with a display format (an empty format: the value's natural text).
QString FormatValue(const QVariant &value, const DisplayFormat &format);

// Delphi-style date and number format strings ("dd.mm.yyyy hh:nn", "%2.2f", "#,##0.00").
QString FormatDateTimePattern(const QDateTime &value, const QString &pattern);
QString FormatNumberPattern(double value, const QString &pattern, const QString &decimalSeparator,
                            const QString &thousandSeparator);

// Whether the value holds a number (integers and floating point): numbers add in
// expressions where anything else joins as text.
bool IsNumericValue(const QVariant &v);

}  // namespace calvora::reports
