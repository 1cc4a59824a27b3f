#pragma once

#include <QTreeView>

namespace calvora::layouts {

// The two-column tree view under the gage and calibration editors: captions on the
// left, values on the right, one row per property. Open in-place editors can be
// committed or dropped from outside (moving to another gage, saving). The view has no
// header, so the line between captions and values is dragged in the rows themselves.
class PropertyView : public QTreeView {
    Q_OBJECT
public:
    explicit PropertyView(QWidget *parent = nullptr);

    void commitOpenEditor();
    void cancelOpenEditor();

signals:
    // A right-button release over a row (the row is made current first).
    void rightReleased(const QModelIndex &index, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onDivider(int x) const;

    bool draggingDivider_ = false;
};

}  // namespace calvora::layouts
