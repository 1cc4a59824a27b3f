#pragma once
// The two memo dialogs and the pop-up memo editor used in the editors and grids.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "layouts/ui/DialogRunner.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace calvora {
class Dataset;
}

namespace calvora::layouts {

// `edited` (a text box's text, lines joined by LF) with the line ends of `original`:
// `original` itself when only the line ends differ.
QString WithLineBreaksOf(const QString &original, const QString &edited);

// The memo dialog: a multi-line text box bound to one column of a data set's current
// row, and OK. Captioned "Memo" until it is shown for a column.
class MemoDialog : public QDialog {
    Q_OBJECT
public:
    explicit MemoDialog(QWidget *parent = nullptr);

    // Loads the column's text of the current row and remembers the binding.
    void bind(Dataset *dataset, const QString &column);
    void setEditable(bool editable);
    bool isEditable() const;

    QPlainTextEdit *textBox() const { return text_; }
    QPushButton *okButton() const { return ok_; }
    Dataset *boundDataset() const;
    QString boundColumn() const { return column_; }

private:
    QPlainTextEdit *text_;
    QPushButton *ok_;
    QPointer<Dataset> dataset_;
    QString column_;
};

// ShowMemoDialog: the memo dialog on one column of the data set's current row, captioned
// "Memo " + the column name, read-only unless `editable`. OK saves the row with the
// box's text (put in edit state, set, post); a read-only dialog or a cancel changes
// nothing. Does nothing for a closed data set, one without rows or an unknown column.
// Database errors of the save are thrown (DatabaseError) for the caller's reporter.
// Returns true when the row was saved.
bool ShowMemoDialog(MemoDialog &dialog, Dataset &dataset, const QString &column, bool editable,
                    const DialogRunner &runner = {});
// The same with a caption of the caller's choosing (the Calibration page's "Memo"
// button: "Memo " + the gage's serial number on column gagememo).
bool ShowMemoDialog(MemoDialog &dialog, Dataset &dataset, const QString &column, const QString &caption,
                    bool editable, const DialogRunner &runner = {});

// The free memo dialog: an unbound multi-line text box and OK (result Accepted).
class BlankMemoDialog : public QDialog {
    Q_OBJECT
public:
    explicit BlankMemoDialog(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Empties the box (after a save of the gage or the calibration).
    void clearText() { setText(QString()); }

    QPlainTextEdit *textBox() const { return text_; }
    QPushButton *okButton() const { return ok_; }

private:
    QPlainTextEdit *text_;
    QPushButton *ok_;
};

// Runs the free memo dialog with a caption and a text; the edited text on OK, else
// nullopt-like false with `text` unchanged.
bool EditInBlankMemo(BlankMemoDialog &dialog, const QString &caption, QString &text, const DialogRunner &runner = {});

// The pop-up memo editor of a cell: the first line of the text and a button that opens
// the whole text in a dialog. OK in the dialog replaces the text and emits `edited`.
class MemoPopupEditor : public QWidget {
    Q_OBJECT
public:
    explicit MemoPopupEditor(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void setDialogCaption(const QString &caption) { caption_ = caption; }
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }
    // With an outside dialog the button only emits popupRequested; the owner closes the
    // in-place editor and runs its own dialog (the calibration editor's free memo).
    void setOutsideDialog(bool outside) { outside_ = outside; }

    QToolButton *button() const { return button_; }
    // Opens the dialog (what the button does); true when the text was changed by OK.
    bool openPopup();

signals:
    void edited();
    void popupRequested();

private:
    QLineEdit *line_;
    QToolButton *button_;
    QString text_;
    QString caption_ = QStringLiteral("Memo");
    DialogRunner runner_;
    bool readOnly_ = false;
    bool outside_ = false;
};

}  // namespace calvora::layouts
