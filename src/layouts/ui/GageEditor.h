#pragma once
// The gage editor: a property grid bound to the current row of the gage table, one row
// per layout row of gagecolumns (see BuildGageEditorRows).

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "common/StatusChoice.h"
#include "layouts/FieldLayout.h"
#include "layouts/ui/DialogRunner.h"

class QTreeView;

namespace calvora {
class Dataset;
}

namespace calvora::layouts {

class GageEditorModel;

// Values typed into the editor go into the data set's edit buffer (the data set goes
// into edit state); saving the gage posts it. The editor follows the data set's current
// row. Rows are exposed to accessibility tools as the rows of a tree view; a row's
// caption cell is named by its Heading.
class GageEditor : public QWidget {
    Q_OBJECT
public:
    explicit GageEditor(QWidget *parent = nullptr);
    ~GageEditor() override;

    void setDataset(Dataset *dataset);
    Dataset *dataset() const;
    void setRows(std::vector<GageEditorRow> rows);
    const std::vector<GageEditorRow> &rows() const;
    void clearRows() { setRows({}); }
    int rowCount() const { return int(rows().size()); }
    // The status drop-down's entries and the icons shown in status rows.
    void setStatusChoices(const StatusChoices &choices);
    const StatusChoices &statusChoices() const;

    // Read-only: no value can be changed (the "Edit Gage" permission denied).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Shows a database error of a typed value (the value is not taken). Without a handler
    // the error is ignored after a warning on the console.
    void setErrorHandler(std::function<void(const QString &)> handler);
    // How the memo pop-up's dialog is run (tests answer it themselves).
    void setDialogRunner(DialogRunner runner);

    // Width of the caption column (the Edit Gage splitter narrows it): a stored width
    // is kept; nullopt fits the longest caption until the user drags the line.
    void setCaptionWidth(std::optional<int> width);
    int captionWidth() const;
    std::optional<int> chosenCaptionWidth() const;  // nullopt while fitted

    QTreeView *view() const { return view_; }
    // The editor row that has the focus, -1 when none, and its column name.
    int focusedRow() const;
    QString focusedField() const;
    void setFocusedRow(int row);

    // A row's value as the data set holds it, and its text as shown.
    QVariant rowValue(int row) const;
    QString rowText(int row) const;
    // Sets a row's value as typing it would (false when refused: read-only, no row,
    // or a database error, which goes to the error handler).
    bool setRowValue(int row, const QVariant &value);

    // Writes an open in-place editor's value through, or drops it.
    void commitEdit();
    void cancelEdit();

signals:
    // A value was changed in the editor (EditGageModified; the field tells whether the
    // status was edited).
    void valueEdited(const QString &field);
    // A right-button release on a row whose column name holds HYPERLINK or PICTURE: the
    // page stores the field as CurrentField and opens the Edit Gage pop-up.
    void fieldPopupRequested(const QString &field, const QPoint &globalPos);

private:
    QTreeView *view_;
    GageEditorModel *model_;
};

// BuildGageEditor: binds the editor to the gage table; when that is open, rebuilds the
// rows from the gagecolumns data set and gives the status rows their choices. Rows
// naming a missing column, or none, are skipped without a message.
void BuildGageEditor(GageEditor &editor, Dataset &gageTable, const Dataset &gageColumns,
                     const StatusChoices &statusChoices);

}  // namespace calvora::layouts
