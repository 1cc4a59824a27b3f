#pragma once
// The in-place editors that the gage editor, the calibration editor and the grids share:
// number entry, date entry, drop-down list and the status image drop-down.

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "common/StatusChoice.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace calvora::layouts {

// A line edit that accepts a whole number (integer) or a decimal number with '.' as
// the separator. NumberValue gives a null value for an empty box.
QLineEdit *CreateNumberEditor(QWidget *parent, bool integer);
QVariant NumberValue(const QLineEdit *editor, bool integer);

class DateEntry;

// A date entry (DateEntry): typed in the user's short date format or as YYYY-MM-DD, or
// picked from its calendar; an empty box is "no date".
DateEntry *CreateDateEditor(QWidget *parent);
void SetDateEditorValue(DateEntry *editor, const QDate &date);  // invalid: empty box
// An invalid QDate for "no date"; nullopt when the text is not a date, in which case the
// value must stay as it was.
std::optional<QDate> DateEditorValue(const DateEntry *editor);

// A drop-down list of fixed entries. A value that is not among them is kept as an extra
// first entry, so opening the editor never changes the value by itself. The pop-up is
// as wide as the longest entry.
QComboBox *CreateListEditor(QWidget *parent, const QStringList &items);
void SetListEditorText(QComboBox *editor, const QString &text);

// The status image drop-down: first an entry with no image and no value, then one
// entry per status choice (value, icon and, with showDescriptions, the description).
// With clearKey, Shift+Del picks the empty entry. An unknown code is kept as an extra
// entry showing its number.
QComboBox *CreateStatusEditor(QWidget *parent, const StatusChoices &choices, bool showDescriptions, bool clearKey);
void SetStatusEditorValue(QComboBox *editor, const QVariant &value);
QVariant StatusEditorValue(const QComboBox *editor);  // null for the empty entry

// The choice with this code, or nullptr.
const StatusChoice *FindStatusChoice(const StatusChoices &choices, const QVariant &value);

}  // namespace calvora::layouts
