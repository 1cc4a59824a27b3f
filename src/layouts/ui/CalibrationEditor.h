#pragma once
// The calibration editor: an unbound property list, one item per configured column of
// calibrationheader (see BuildCalibrationEditorPlan). The calibration save reads its
// items back; the Calibration page fills them from a past calibration.

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "layouts/FieldLayout.h"
#include "layouts/ui/DialogRunner.h"

class QTreeView;

namespace calvora {
class DataGrid;
class Dataset;
class Prompter;
}

namespace calvora::layouts {

class BlankMemoDialog;
class CalibrationEditorModel;

// One item: caption, tag (its calibrationheader column), kind, value list, and the two
// values a TMS-style inspector item holds: a text and, for date items, a date.
struct CalibrationItem {
    QString caption;
    QString tag;
    CalibrationItemKind kind = CalibrationItemKind::Text;
    QStringList values;
    QString text;
    QDate date;
};

class CalibrationEditor : public QWidget {
    Q_OBJECT
public:
    explicit CalibrationEditor(QWidget *parent = nullptr);
    ~CalibrationEditor() override;

    // Replaces every item (texts and dates empty).
    void setItems(const std::vector<CalibrationItemSpec> &items);
    // Removes all items.
    void clear() { setItems({}); }

    int itemCount() const;
    const CalibrationItem &item(int k) const;
    // The first item whose tag equals `tag` without regard to case; -1 when none.
    int indexOfTag(const QString &tag) const;
    // The item tagged CALIBRATIONDATE; -1 when none.
    int dateItemIndex() const;

    QString text(int k) const;
    void setText(int k, const QString &text);
    QDate date(int k) const;
    void setDate(int k, const QDate &date);

    // (tag, text) of every item in editor order: what the calibration save writes.
    std::vector<std::pair<QString, QString>> values() const;
    QString value(const QString &tag) const;
    // Sets the text of the item tagged `tag`; false when there is none.
    bool setValue(const QString &tag, const QString &text);
    // Empties every item's text; dates stay (ClearCalibrationEditor after the focus moved).
    void clearTexts();

    // Read-only: no item can be changed (the "Calibrate" permission denied).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // The choosers of picture and hyperlink items go through the Prompter; memo items
    // open the free memo dialog. Neither is owned.
    void setPrompter(Prompter *prompter);
    void setMemoDialog(BlankMemoDialog *dialog);
    void setDialogRunner(DialogRunner runner);

    // A stored caption width is kept; nullopt fits the longest caption until the user
    // drags the line.
    void setCaptionWidth(std::optional<int> width);
    int captionWidth() const;
    std::optional<int> chosenCaptionWidth() const;  // nullopt while fitted
    QTreeView *view() const { return view_; }

    void commitEdit();
    void cancelEdit();

    // What a double-click on an item does: for a tag holding PICTURE the picture chooser,
    // for HYPERLINK the file chooser; the chosen path becomes the item's text. True when
    // the text changed.
    bool activateItem(int k);
    // The memo item's edit button: the free memo dialog captioned "Memo " + tag with the
    // item's text; OK makes the box's text the item's text. True when it changed.
    bool editMemoItem(int k);

signals:
    // The user started editing an item (CalibrationEdited).
    void editingStarted();
    // An item's text or date was changed by the user.
    void itemEdited(int k);

private:
    friend class CalibrationEditorModel;
    friend class CalibrationEditorDelegate;

    QTreeView *view_;
    CalibrationEditorModel *model_;
    QPointer<BlankMemoDialog> memoDialog_;
    Prompter *prompter_ = nullptr;
    DialogRunner runner_;
};

// BuildCalibrationEditor: removes all items, then one item per calibrationcolumns row
// (ascending Order) whose FieldName names a column of calibrationheader
// (`calibrationFields`); every other row gets "Field \"f\" not found" with the content
// " in CalibrationHeader Table" (kind 0) through the Prompter. A history grid column bound
// to an item's column takes the item's heading as its caption.
void BuildCalibrationEditor(CalibrationEditor &editor, const Dataset &calibrationColumns,
                            const std::vector<FieldInfo> &calibrationFields, Prompter &prompter,
                            DataGrid *historyGrid = nullptr);

}  // namespace calvora::layouts
