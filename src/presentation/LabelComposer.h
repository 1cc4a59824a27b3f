#pragma once
// What a calibration label says: its four lines composed from the fixed texts and the
// field choices of the "Settings - Labels" page, with values from the current gage and
// the current calibration; and the serial-number text of the Calibration page.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "presentation/LabelLayout.h"

namespace calvora {

class Dataset;

namespace labels {

// Texts and field choices in settings-key order: 1, 2, 3, 4, 11, 22, 33, 44
// (entry k - 1 is the first text or field of line k, entry k + 3 the second).
struct LabelContent {
    std::array<QString, 8> texts;
    std::array<QString, 8> fields;
};

// The value of a column as text: `table` is 'g' for the gage, 'c' for the calibration.
// A column that does not exist throws the database layer's DatabaseError.
using FieldValue = std::function<QString(char table, const QString &column)>;

// A field choice's value: "g_" + column, "c_" + column, anything else (the empty
// choice among them) an empty text.
QString LabelFieldValue(const QString &choice, const FieldValue &value);

// A fixed text as printed: every "&" becomes a blank.
QString LabelFixedText(const QString &text);

// Line k = first text + first field value + second text + second field value. Only
// non-empty field choices are looked up.
LabelLines ComposeLabelLines(const LabelContent &content, const FieldValue &value);

// Values from the current rows of the gage table and of the calibration data set, as
// their text (dates in the short date format). Either may be null (its fields are then
// empty); a column missing from a data set throws DatabaseError.
FieldValue DatasetFieldValue(const Dataset *gage, const Dataset *calibration);

// The stored field choices as the settings page selects them: each one equal to an
// entry of `choices` (without regard to case) becomes that entry, any other is left
// empty and, when `unmatched` is given, listed there. The program does this when the
// label printer is in use; otherwise the field boxes start empty.
std::array<QString, 8> SelectLabelFields(const std::array<QString, 8> &stored, const QStringList &choices,
                                         QStringList *unmatched = nullptr);

// The serial-number display: the gage's gagesn; the value of `item1Field` instead when
// that field is set and its value is not empty; then "-" and the value of `item2Field`
// when that field is set and its value is not empty. `gageValue` gives a gage column as
// text.
QString SerialNumberText(const std::function<QString(const QString &column)> &gageValue,
                         const QString &item1Field, const QString &item2Field);

}  // namespace labels
}  // namespace calvora
