#pragma once
// The designer's canvas: the page of the document drawn at its size (96 pixels per inch
// at zoom 1), its bands and objects. Objects are selected with a click (Ctrl adds),
// moved by dragging or with the arrow keys (1 pixel; Shift+arrow resizes), resized by
// the handle at their lower right corner; a band's height by dragging its lower edge. A
// data field dropped from the data tree becomes a text object on the band under it.
// Every change goes to the DesignerDocument as an undo step; the scene is redrawn from
// the document after each one.

#include <QGraphicsView>
#include <QPointer>

#include "reports/designer/DesignerDocument.h"

namespace calvora::reports::designer {

// The drag-and-drop type of a data field: "data set\nfield" in UTF-8.
inline constexpr char kFieldMimeType[] = "application/x-calvora-report-field";

class DesignerCanvas : public QGraphicsView {
    Q_OBJECT
public:
    explicit DesignerCanvas(DesignerDocument *doc, QWidget *parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    void setSnapToGrid(bool on) { snap_ = on; }
    bool snapToGrid() const { return snap_; }
    // The grid objects and edges snap to: 1 mm.
    double gridSize() const { return kPixelsPerMm; }

    // Page coordinates (pixels from the printable area's top left) of a scene point and
    // back; the drop and the tests use them.
    QPointF toPage(const QPointF &scenePos) const;
    QPointF toScene(const QPointF &pagePos) const;
    // Drops a field at a page position, as a drop from the data tree does; false (and a
    // status message) when no band is there.
    bool dropField(const QString &dataSet, const QString &field, const QPointF &pagePos);

signals:
    void statusMessage(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    void rebuild();
    double snapped(double v) const { return snap_ ? SnapToGrid(v, gridSize()) : v; }
    ObjectRef objectAt(const QPointF &scenePos) const;
    QRectF objectSceneRect(ObjectRef ref) const;
    QRectF bandSceneRect(int band) const;

    DesignerDocument *doc_;
    QGraphicsScene scene_;
    double zoom_ = 1.0;
    bool snap_ = true;
    Drag drag_ = Drag::None;
    QPointF pressScene_;
    ObjectRef dragRef_;
    int dragBand_ = -1;
    QList<QGraphicsItem *> dragItems_;
    QGraphicsRectItem *bandOutline_ = nullptr;
};

}  // namespace calvora::reports::designer
