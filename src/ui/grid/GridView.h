#pragma once
// The tree view under a DataGrid. Group rows are painted across the whole row here, so
// no per-row spanning state is needed however many groups there are.

#include <QTreeView>

namespace calvora {

class GridView : public QTreeView {
public:
    using QTreeView::QTreeView;

    void relayout() { updateGeometries(); }

    // Writes an open cell editor's text through the model and closes it.
    void commitOpenEditor();

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace calvora
