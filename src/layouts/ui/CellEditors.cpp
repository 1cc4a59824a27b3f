/*
 * Creates, loads and reads back the shared in-place editors: number line edits, date entries,
 * fixed-value drop-downs and status image drop-downs. Each editor has a create function, a setter
 * that loads a value and a getter that reads it. The list and status drop-downs keep an unknown
 * value as an extra entry, so loading an editor never alters the value it shows. Number editors
 * filter keystrokes with a regular-expression validator and leave conversion to NumberValue.
 */
#include "layouts/ui/CellEditors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "layouts/ui/DateEntry.h"

namespace calvora::layouts {

namespace {

// Shift+Del on a status drop-down picks its empty first entry.
class ClearKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Acts only when the watched object is a combo box. Entry 0 is the empty entry that
    // CreateStatusEditor always adds first. The key press is consumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ShiftModifier)) {
                if (auto *combo = qobject_cast<QComboBox *>(watched)) {
                    combo->setCurrentIndex(0);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QLineEdit *CreateNumberEditor(QWidget *parent, bool integer)
{
    auto *editor = new QLineEdit(parent);
    // The patterns also match an empty box, a lone "-" and partial numbers such as "3." or "2e",
    // so text still being typed is accepted. NumberValue does the actual conversion.
    const QString pattern = integer ? QStringLiteral("^-?\\d*$") : QStringLiteral("^-?\\d*(\\.\\d*)?([eE][-+]?\\d*)?$");
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), editor));
    return editor;
}

QVariant NumberValue(const QLineEdit *editor, bool integer)
{
    // An empty box or a lone "-" gives a null QVariant. Otherwise the text is converted to a
    // qlonglong or a double, and a failed conversion also gives null.
    const QString t = editor->text().trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return {};
    bool ok = false;
    if (integer) {
        const qlonglong n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    const double d = t.toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

DateEntry *CreateDateEditor(QWidget *parent)
{
    return new DateEntry(parent);
}

void SetDateEditorValue(DateEntry *editor, const QDate &date)
{
    editor->setDate(date);
}

std::optional<QDate> DateEditorValue(const DateEntry *editor)
{
    return editor->date();
}

QComboBox *CreateListEditor(QWidget *parent, const QStringList &items)
{
    auto *editor = new QComboBox(parent);
    editor->addItems(items);
    int widest = 0;
    for (const QString &item : items)
        widest = std::max(widest, editor->fontMetrics().horizontalAdvance(item));
    // The pop-up is at least as wide as the widest entry text plus 32 pixels; for example, a
    // widest entry of 120 pixels gives 152.
    editor->view()->setMinimumWidth(widest + 32);
    return editor;
}

void SetListEditorText(QComboBox *editor, const QString &text)
{
    // A non-empty text that is not found is inserted at the top and selected. An empty text that
    // is not found gives index -1, which leaves nothing selected.
    int index = editor->findText(text, Qt::MatchExactly);
    if (index < 0 && !text.isEmpty()) {
        editor->insertItem(0, text);
        index = 0;
    }
    editor->setCurrentIndex(index);
}

QComboBox *CreateStatusEditor(QWidget *parent, const StatusChoices &choices, bool showDescriptions, bool clearKey)
{
    auto *editor = new QComboBox(parent);
    editor->setIconSize(QSize(16, 16));
    // The first entry carries no data, and StatusEditorValue maps it to null. Each choice's
    // description is always set as its tooltip and accessible text, even when descriptions are not
    // shown.
    editor->addItem(QString(), QVariant());
    for (const StatusChoice &c : choices) {
        editor->addItem(c.icon, showDescriptions ? c.description : QString(), c.value);
        const int i = editor->count() - 1;
        editor->setItemData(i, c.description, Qt::ToolTipRole);
        editor->setItemData(i, c.description, Qt::AccessibleTextRole);
    }
    if (clearKey)
        editor->installEventFilter(new ClearKeyFilter(editor));
    return editor;
}

void SetStatusEditorValue(QComboBox *editor, const QVariant &value)
{
    // A null or invalid value selects the empty entry. The search starts at 1 to skip it.
    if (value.isNull() || !value.isValid()) {
        editor->setCurrentIndex(0);
        return;
    }
    bool ok = false;
    const int code = value.toInt(&ok);
    for (int i = 1; i < editor->count(); ++i)
        if (ok && editor->itemData(i).toInt() == code) {
            editor->setCurrentIndex(i);
            return;
        }
    // The unknown code is appended with its number as text. Loading the same code again finds this
    // entry, so no duplicate is added.
    editor->addItem(QString::number(code), ok ? QVariant(code) : value);
    editor->setCurrentIndex(editor->count() - 1);
}

QVariant StatusEditorValue(const QComboBox *editor)
{
    // Index 0, the empty entry, and -1, no selection, both give null.
    return editor->currentIndex() <= 0 ? QVariant() : editor->currentData();
}

const StatusChoice *FindStatusChoice(const StatusChoices &choices, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return nullptr;
    bool ok = false;
    // Values that do not convert to an int match no choice; otherwise the first choice with that
    // code is returned.
    const int code = value.toInt(&ok);
    if (!ok)
        return nullptr;
    for (const StatusChoice &c : choices)
        if (c.value == code)
            return &c;
    return nullptr;
}

}  // namespace calvora::layouts
