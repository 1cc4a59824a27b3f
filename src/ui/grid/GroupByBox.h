#pragma once
// The group-by box above a DataGrid's rows: one chip per grouped column, outermost
// first; a click on a chip removes that grouping, and a column heading dropped on the
// box groups by that column at the level the drop position gives.

#include <QFrame>
#include <QList>
#include <QString>

class QHBoxLayout;

namespace calvora {

// The mime type of a column heading dragged from a GridHeader: the field name as UTF-8.
inline constexpr auto kGridColumnMime = "application/x-calvora-grid-field";

class GroupByBox : public QFrame {
    Q_OBJECT
public:
    struct Group {
        QString field;
        QString caption;  // what the chip shows
    };

    explicit GroupByBox(QWidget *parent = nullptr);

    // Shows these groups, or the hint to drag a heading here when there are none.
    void showGroups(const QList<Group> &groups);

signals:
    // A chip was clicked.
    void ungroupRequested(const QString &field);
    // A heading was dropped: group by `field` at `position` among the groups.
    void groupRequested(const QString &field, int position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QHBoxLayout *layout_;
};

}  // namespace calvora
