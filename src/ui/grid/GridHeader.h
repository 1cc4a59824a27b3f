#pragma once
// The column headings of a DataGrid with the filter row under them: one line editor
// per column, placed under its heading, whose text filters the column. The headings
// paint the grid's sort arrows (with ranks when several columns sort), report clicks
// with the modifiers held at the click, and start a drag to the group-by box when a
// heading is pulled up out of the header.

#include <QHeaderView>
#include <vector>

class QLineEdit;

namespace calvora {

class GridModel;

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    // `model` is the grid's model (the view's model as well); it must outlive the header.
    explicit GridHeader(GridModel *model, QWidget *parent = nullptr);

    // Height of the filter row; 0 while it is hidden.
    int editorHeight() const { return filterRow_ ? editorHeight_ : 0; }
    void setFilterRowVisible(bool visible);

    // One editor per column, created when the column count changes.
    void syncEditors();
    // Screen readers and tool tips name each filter editor by its column's caption.
    void nameEditors();
    // Shows `text` in a column's editor without reporting it as an edit.
    void setEditorText(int logical, const QString &text);
    void clearEditors();
    QLineEdit *editor(int logical) const;
    void positionEditors();

    // The header's own sort indicator follows the grid's first sort column (QHeaderView
    // flips it on every click by itself; the grid paints its own arrows).
    void syncSortIndicator();

    // Whether pulling a heading up starts a drag to the group-by box (while it shows).
    void setGroupDragEnabled(bool enabled) { groupDragEnabled_ = enabled; }

    // True while a drag to the group-by box ends the header's own press: the click that
    // QHeaderView reports then is no sort request.
    bool isClickSuppressed() const { return suppressClick_; }
    // The modifiers held at the click being reported (Shift adds a sort column).
    Qt::KeyboardModifiers clickModifiers() const { return clickModifiers_; }

    QSize sizeHint() const override;

signals:
    // The user changed the text of a column's filter editor.
    void filterEdited(const QString &field, const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Ends the header's own section move without moving or clicking anything.
    void endOwnMove();
    QString captionOf(int logical) const;

    GridModel *model_;
    std::vector<QLineEdit *> editors_;
    bool filterRow_ = true;
    bool settingText_ = false;
    bool groupDragEnabled_ = true;
    bool suppressClick_ = false;
    Qt::KeyboardModifiers clickModifiers_ = Qt::NoModifier;
    int editorHeight_ = 0;
    int pressedSection_ = -1;
    QPoint pressPos_;
};

}  // namespace calvora
