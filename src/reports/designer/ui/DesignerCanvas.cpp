/*
 * Draws a DesignerDocument's report page as a QGraphicsScene and turns mouse, key and
 * drag-and-drop input into document edits. The scene is thrown away and rebuilt whenever the
 * document signals changed or selectionChanged, so items never outlive an edit and carry their
 * object's state as a copy. During a drag, only scene items move or resize. On release, one edit
 * goes to the document (moveSelection, setObjectRect or setBandHeight), and the scene is rebuilt.
 * Three frames are used: scene pixels; page positions relative to the printable area's top left,
 * where band tops are measured; and object rects relative to their band's top left.
 */
#include "DesignerCanvas.h"

#include <QDragEnterEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "reports/ReportRender.h"

namespace calvora::reports::designer {

namespace {

constexpr double kHandle = 6.0;  // size of the selection handles, in scene pixels
// Set on every ObjectItem so that objectAt and mousePressEvent can turn a scene item back into an
// ObjectRef after a rebuild.
constexpr int kObjectKey = 0;    // item data: band index, object index
constexpr int kObjectIndexKey = 1;

// Each side bit in frame.sides is drawn on its own, so any mix of sides works. An invalid colour
// falls back to black, and a width of 0 gives Qt's one-pixel cosmetic pen.
void paintFrame(QPainter &p, const ReportObject &o, const QRectF &r)
{
    if (!o.frame.sides)
        return;
    p.setPen(QPen(o.frame.color.isValid() ? o.frame.color : QColor(Qt::black), o.frame.width));
    if (o.frame.sides & ReportFrame::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame.sides & ReportFrame::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (o.frame.sides & ReportFrame::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (o.frame.sides & ReportFrame::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// A design-time picture of a barcode: bars from the text's characters, the text below.
void paintBarcode(QPainter &p, const ReportObject &o, const QRectF &r)
{
    // A non-empty expression is shown in preference to the fixed text.
    const QString text = o.expression.isEmpty() ? o.text : o.expression;
    const bool twoD = o.barcodeType == BarcodeType::Qr || o.barcodeType == BarcodeType::DataMatrix;
    // Only one-dimensional codes get a caption strip: a third of the height or the font's pixel
    // height plus 2, whichever is less. For a 60 px high object with a 10 px font, that is min(20,
    // 12) = 12.
    const double textHeight = o.showText && !twoD ? std::min(r.height() / 3, double(o.font.pixelHeight) + 2) : 0;
    const QRectF bars(r.left(), r.top(), r.width(), r.height() - textHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The seed comes from the text's hash, so the same text always gives the same pattern across
    // repaints. OR-ing 1 keeps the seed odd.
    uint seed = qHash(text) | 1;
    if (twoD) {
        const int n = 12;
        const double side = std::min(bars.width(), bars.height()) / n;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // A linear congruential step: bit 16 of the seed decides each cell. The left
                // column and bottom row are always filled.
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) & 1 || x == 0 || y == n - 1)
                    p.drawRect(QRectF(bars.left() + x * side, bars.top() + y * side, side, side));
            }
    } else {
        double x = bars.left();
        while (x < bars.right()) {
            seed = seed * 1103515245u + 12345u;
            // Bars are 1 to 3 px wide and gaps 1 to 3 px. The last bar is cut at the right edge so
            // it never spills past the object.
            const double w = 1 + (seed >> 16) % 3;
            p.drawRect(QRectF(x, bars.top(), std::min(w, bars.right() - x), bars.height()));
            x += w + 1 + (seed >> 20) % 3;
        }
    }
    if (textHeight > 0) {
        p.setPen(Qt::black);
        p.setFont(ReportQFont(o.font));
        p.drawText(QRectF(r.left(), bars.bottom(), r.width(), textHeight), Qt::AlignCenter, text);
    }
}

// A scene item for one report object, holding a copy of it and its rect in scene coordinates.
// pos() stays zero except during a move drag, when it carries the drag offset while rect_ keeps
// the starting place.
class ObjectItem : public QGraphicsItem {
public:
    ObjectItem(const ReportObject &o, const QRectF &rect, bool selected) : o_(o), rect_(rect), selected_(selected) {}
    QRectF boundingRect() const override
    {
        // Grown by kHandle on every side so that handles drawn around the corners stay inside the
        // area Qt repaints and hit-tests.
        return rect_.normalized().adjusted(-kHandle, -kHandle, kHandle, kHandle);
    }
    void setRect(const QRectF &r)
    {
        // Must come before rect_ changes so that the scene updates its index and repaints the old
        // area.
        prepareGeometryChange();
        rect_ = r;
    }
    QRectF rect() const { return rect_; }
    // The handle at the lower right corner that resizes the object.
    QRectF resizeHandle() const
    {
        // A kHandle square centred on the lower right corner of the rect.
        return QRectF(rect_.right() - kHandle / 2, rect_.bottom() - kHandle / 2, kHandle, kHandle);
    }
    bool hit(const QPointF &scenePos) const
    {
        // pos() is subtracted because a moved item keeps rect_ at its start and is shifted only by
        // setPos.
        const QPointF p = scenePos - pos();
        // Lines get 3 px of slack because a horizontal or vertical line can have zero height or
        // width and would otherwise be almost impossible to click.
        if (o_.kind == ObjectKind::Line)
            return rect_.normalized().adjusted(-3, -3, 3, 3).contains(p);
        return rect_.normalized().adjusted(-1, -1, 1, 1).contains(p);
    }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        p->save();
        const QRectF r = rect_;
        if (o_.fill.isValid())
            p->fillRect(r, o_.fill);
        switch (o_.kind) {
        case ObjectKind::Text: {
            p->setFont(ReportQFont(o_.font));
            p->setPen(o_.font.color.isValid() ? o_.font.color : QColor(Qt::black));
            // Drawn as the engine draws it, so that what is designed is what prints.
            p->setClipRect(r.adjusted(0, 0, 1, 1));
            p->drawText(r.adjusted(kTextGapX, kTextGapY, -kTextGapX, -kTextGapY), textFlags(o_), o_.text);
            p->setClipping(false);
            if (!o_.frame.sides) {  // the object's outline, at design time only
                p->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
                p->setBrush(Qt::NoBrush);
                p->drawRect(r);
            }
            paintFrame(*p, o_, r);
            break;
        }
        case ObjectKind::Line:
            p->setPen(QPen(o_.frame.color.isValid() ? o_.frame.color : QColor(Qt::black), std::max(1.0, o_.frame.width)));
            // Not diagonal: a line is horizontal along the top when it is at least as wide as high
            // or has no height, else vertical along the left. A 100 x 2 rect draws a horizontal
            // line.
            if (o_.diagonal)
                p->drawLine(r.topLeft(), r.bottomRight());
            else if (r.height() == 0 || r.width() >= r.height())
                p->drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            else
                p->drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
            break;
        case ObjectKind::Shape:
            p->setPen(QPen(o_.frame.color.isValid() ? o_.frame.color : QColor(Qt::black), std::max(1.0, o_.frame.width)));
            p->setBrush(o_.fill.isValid() ? QBrush(o_.fill) : Qt::NoBrush);
            if (o_.shape == ShapeKind::Ellipse)
                p->drawEllipse(r);
            else if (o_.shape == ShapeKind::RoundRectangle)
                p->drawRoundedRect(r, 6, 6);
            else
                p->drawRect(r);
            break;
        case ObjectKind::Picture: {
            // The picture is decoded from pictureData on every paint. Data that cannot be decoded
            // shows the crossed placeholder with the file link or "Picture".
            const QImage image = QImage::fromData(o_.pictureData);
            if (!image.isNull()) {
                QRectF target = r;
                if (o_.keepAspectRatio) {
                    // Scaled to fit and anchored at the top left: a 200 x 100 image in a 100 x 100
                    // rect draws as 100 x 50.
                    const QSizeF s = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(r.topLeft(), s);
                }
                p->drawImage(target, image);
            } else {
                p->setPen(QPen(QColor(120, 120, 120), 0, Qt::DashLine));
                p->drawRect(r);
                p->drawLine(r.topLeft(), r.bottomRight());
                p->drawLine(r.topRight(), r.bottomLeft());
                p->drawText(r, Qt::AlignCenter, o_.fileLink.isEmpty() ? DesignerCanvas::tr("Picture") : o_.fileLink);
            }
            paintFrame(*p, o_, r);
            break;
        }
        case ObjectKind::CheckBox: {
            // The box is a square on the shorter side, at the top left. The tick is drawn at fixed
            // fractions of that side.
            const double side = std::min(r.width(), r.height());
            const QRectF box(r.topLeft(), QSizeF(side, side));
            p->setPen(QPen(Qt::black, 1));
            p->drawRect(box);
            if (o_.checked) {
                p->drawLine(box.topLeft() + QPointF(side * 0.2, side * 0.5), box.topLeft() + QPointF(side * 0.45, side * 0.8));
                p->drawLine(box.topLeft() + QPointF(side * 0.45, side * 0.8), box.topLeft() + QPointF(side * 0.8, side * 0.2));
            }
            break;
        }
        case ObjectKind::Barcode:
            paintBarcode(*p, o_, r);
            paintFrame(*p, o_, r);
            break;
        case ObjectKind::Unknown:
            break;
        }
        // A selected object gets a dashed outline, small squares at three corners and the larger
        // resize handle at the lower right, where mousePressEvent looks for it.
        if (selected_) {
            p->setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.normalized());
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0, 90, 200));
            for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomLeft()})
                p->drawRect(QRectF(c - QPointF(2, 2), QSizeF(4, 4)));
            p->drawRect(resizeHandle());
        }
        p->restore();
    }

private:
    ReportObject o_;
    QRectF rect_;
    bool selected_;
};

// Background tint by band group: title and summary, page header and footer, the data bands, and
// everything else.
QColor bandColor(BandType type)
{
    switch (type) {
    case BandType::ReportTitle: case BandType::ReportSummary: return QColor(255, 244, 214);
    case BandType::PageHeader: case BandType::PageFooter: return QColor(232, 240, 252);
    case BandType::MasterData: case BandType::DetailData: case BandType::SubdetailData: return QColor(230, 247, 232);
    default: return QColor(243, 236, 250);
    }
}

}  // namespace

// Both document signals rebuild the whole scene. The page is centred horizontally and kept at the
// top when the view is wider or taller than the scene.
DesignerCanvas::DesignerCanvas(DesignerDocument *doc, QWidget *parent) : QGraphicsView(parent), doc_(doc)
{
    setScene(&scene_);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setRenderHint(QPainter::Antialiasing, false);
    setRenderHint(QPainter::TextAntialiasing, true);
    setBackgroundBrush(QColor(128, 128, 128));
    setAccessibleName(tr("Report Page"));
    connect(doc_, &DesignerDocument::changed, this, &DesignerCanvas::rebuild);
    connect(doc_, &DesignerDocument::selectionChanged, this, &DesignerCanvas::rebuild);
    rebuild();
}

void DesignerCanvas::setZoom(double zoom)
{
    // Zoom is held between 0.25 and 4: a request for 5 gives 4.
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    setTransform(QTransform::fromScale(zoom_, zoom_));
}

QPointF DesignerCanvas::toPage(const QPointF &scenePos) const
{
    // Page positions start at the printable area's top left, the origin that band tops and bandAt
    // use.
    return scenePos - doc_->page().printableRectPx().topLeft();
}

QPointF DesignerCanvas::toScene(const QPointF &pagePos) const
{
    return pagePos + doc_->page().printableRectPx().topLeft();
}

// A band spans the full printable width, starting at the printable top plus the band's own top. An
// invalid index gives an empty rect.
QRectF DesignerCanvas::bandSceneRect(int band) const
{
    const ReportBand *b = doc_->band(band);
    if (!b)
        return {};
    const QRectF printable = doc_->page().printableRectPx();
    return QRectF(printable.left(), printable.top() + b->top, printable.width(), b->height);
}

QRectF DesignerCanvas::objectSceneRect(ObjectRef ref) const
{
    const ReportObject *o = doc_->object(ref);
    if (!o)
        return {};
    // Object rects are stored relative to their band, so they are shifted by the band's scene top
    // left.
    return o->rect.translated(bandSceneRect(ref.band).topLeft());
}

// Drag state and bandOutline_ are dropped first, because scene_.clear() deletes every item, the
// outline and the dragged items included.
void DesignerCanvas::rebuild()
{
    drag_ = Drag::None;
    dragItems_.clear();
    bandOutline_ = nullptr;
    scene_.clear();
    const ReportPage &page = doc_->page();
    const QRectF paper(0, 0, page.widthPx(), page.heightPx());
    // The white sheet is at least the paper's height and grows downward when bands reach below it,
    // so no band hangs off the page.
    double bottom = paper.bottom();
    for (int i : BandOrder(page))
        bottom = std::max(bottom, bandSceneRect(i).bottom() + page.printableRectPx().top());
    const QRectF sheet(0, 0, paper.width(), bottom);
    // A darker copy offset by 4 px serves as the sheet's shadow.
    scene_.addRect(sheet.translated(4, 4), Qt::NoPen, QColor(90, 90, 90));
    scene_.addRect(sheet, QPen(Qt::black, 0), Qt::white);
    scene_.addRect(page.printableRectPx(), QPen(QColor(180, 180, 180), 0, Qt::DashLine));

    for (int i : BandOrder(page)) {
        const ReportBand &b = page.bands[size_t(i)];
        const QRectF r = bandSceneRect(i);
        const bool selected = doc_->selectedBand() == i;
        auto *item = scene_.addRect(r, QPen(selected ? QColor(0, 90, 200) : QColor(150, 150, 150), selected ? 2 : 0),
                                    bandColor(b.type));
        // Bands sit at z 1. Objects sit at 2 plus a thousandth per index, so later objects in a
        // band draw above earlier ones and all draw above bands.
        item->setZValue(1);
        QString caption = QStringLiteral("%1: %2").arg(BandTypeCaption(b.type), b.name);
        if (!b.dataSet.isEmpty())
            caption += QStringLiteral(" (%1)").arg(b.dataSet);
        auto *label = scene_.addSimpleText(caption, QFont(QStringLiteral("Liberation Sans"), 8));
        label->setBrush(selected ? QColor(0, 90, 200) : QColor(90, 90, 90));
        // The caption is placed 14 px above the band's top, outside the band's rect.
        label->setPos(r.left() + 2, r.top() - 14);
        label->setZValue(1);
        for (int k = 0; k < int(b.objects.size()); ++k) {
            const ReportObject &o = b.objects[size_t(k)];
            // Objects of unknown kind get no item, so they are neither drawn nor clickable.
            if (o.kind == ObjectKind::Unknown)
                continue;
            const ObjectRef ref{i, k};
            // The selected flag is baked into the item, which is why a selection change needs a
            // rebuild.
            auto *obj = new ObjectItem(o, o.rect.translated(r.topLeft()), doc_->selection().contains(ref));
            obj->setData(kObjectKey, i);
            obj->setData(kObjectIndexKey, k);
            obj->setZValue(2 + k * 0.001);
            scene_.addItem(obj);
        }
    }
    scene_.setSceneRect(sheet.adjusted(-20, -20, 20, 20));
}

ObjectRef DesignerCanvas::objectAt(const QPointF &scenePos) const
{
    // Topmost first; a selected object wins where it overlaps others.
    ObjectRef found;
    // Items are queried by bounding rect, which includes the handle margin. hit() then narrows
    // this to the object itself. DescendingOrder gives the topmost item first.
    for (QGraphicsItem *item : scene_.items(scenePos, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        auto *obj = dynamic_cast<ObjectItem *>(item);
        if (!obj || !obj->hit(scenePos))
            continue;
        const ObjectRef ref{item->data(kObjectKey).toInt(), item->data(kObjectIndexKey).toInt()};
        if (doc_->selection().contains(ref))
            return ref;
        // The first unselected hit is remembered but kept only if no selected object lies under
        // the point. With no hit at all, found keeps its default, and callers test band < 0.
        if (found.band < 0)
            found = ref;
    }
    return found;
}

void DesignerCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(e);
        return;
    }
    setFocus();
    pressScene_ = mapToScene(e->position().toPoint());
    drag_ = Drag::None;
    // The resize handle of a selected object.
    for (const ObjectRef &ref : doc_->selection()) {
        const QRectF r = objectSceneRect(ref);
        // The grab area is 2 * kHandle square, centred on the lower right corner, so it is twice
        // the size of the handle drawn. It is checked before objects, so a handle lying over
        // another object still resizes.
        if (QRectF(r.bottomRight() - QPointF(kHandle, kHandle), QSizeF(2 * kHandle, 2 * kHandle)).contains(pressScene_)) {
            drag_ = Drag::Resize;
            dragRef_ = ref;
            break;
        }
    }
    if (drag_ == Drag::None) {
        const ObjectRef hit = objectAt(pressScene_);
        if (hit.band >= 0) {
            QList<ObjectRef> sel = doc_->selection();
            // Ctrl toggles the object in the selection and starts no drag.
            if (e->modifiers() & Qt::ControlModifier) {
                if (sel.contains(hit))
                    sel.removeAll(hit);
                else
                    sel << hit;
                doc_->setSelection(sel);
                return;
            }
            if (!sel.contains(hit))
                doc_->setSelection({hit});
            else if (sel.front() != hit) {  // the pressed object leads (alignment anchor)
                sel.removeAll(hit);
                sel.prepend(hit);
                doc_->setSelection(sel);
            }
            // drag_ is set only after any selection change, because a rebuild triggered by it
            // resets drag_ to None.
            drag_ = Drag::Move;
            dragRef_ = hit;
        } else {
            // A band's lower edge changes its height; inside or on its caption selects it.
            for (int i : BandOrder(doc_->page())) {
                const QRectF r = bandSceneRect(i);
                // A press within 3 px of a band's bottom edge, inside its width, starts a height
                // drag.
                if (std::fabs(pressScene_.y() - r.bottom()) <= 3 && pressScene_.x() >= r.left()
                    && pressScene_.x() <= r.right()) {
                    doc_->selectBand(i);
                    drag_ = Drag::BandHeight;
                    dragBand_ = i;
                    break;
                }
                // The kBandGap strip above each band, where its caption sits, counts as part of
                // the band for selection.
                if (r.adjusted(0, -kBandGap, 0, 0).contains(pressScene_)) {
                    doc_->selectBand(i);
                    break;
                }
            }
            // A press that hits no object and no band, or falls outside the selected band, clears
            // the selection.
            if (drag_ == Drag::None && doc_->selectedBand() < 0)
                doc_->setSelection({});
            else if (drag_ == Drag::None && !bandSceneRect(doc_->selectedBand()).adjusted(0, -kBandGap, 0, 0).contains(pressScene_))
                doc_->setSelection({});
        }
    }
    // The scene was rebuilt by the selection change: find the items to drag now.
    dragItems_.clear();
    bandOutline_ = nullptr;
    // Only the dragged items are collected: the whole selection for a move, and the one object for
    // a resize.
    for (QGraphicsItem *item : scene_.items()) {
        auto *obj = dynamic_cast<ObjectItem *>(item);
        if (!obj)
            continue;
        const ObjectRef ref{item->data(kObjectKey).toInt(), item->data(kObjectIndexKey).toInt()};
        if ((drag_ == Drag::Move && doc_->selection().contains(ref)) || (drag_ == Drag::Resize && ref == dragRef_))
            dragItems_ << item;
    }
    // For a height drag, a dashed outline at z 10, above the objects, shows the new height until
    // release.
    if (drag_ == Drag::BandHeight) {
        bandOutline_ = scene_.addRect(bandSceneRect(dragBand_), QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        bandOutline_->setZValue(10);
    }
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = mapToScene(e->position().toPoint());
    // With no drag, the cursor only hints at what a press would do. The resize handles of selected
    // objects take precedence over band edges.
    if (drag_ == Drag::None) {
        // Cursor hints: resize handles and band edges.
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (const ObjectRef &ref : doc_->selection())
            if (QRectF(objectSceneRect(ref).bottomRight() - QPointF(kHandle, kHandle), QSizeF(2 * kHandle, 2 * kHandle))
                    .contains(pos))
                shape = Qt::SizeFDiagCursor;
        if (shape == Qt::ArrowCursor)
            for (int i : BandOrder(doc_->page()))
                if (std::fabs(pos.y() - bandSceneRect(i).bottom()) <= 3)
                    shape = Qt::SizeVerCursor;
        viewport()->setCursor(shape);
        QGraphicsView::mouseMoveEvent(e);
        return;
    }
    // The offset from the press point is snapped on each axis before use.
    const QPointF delta(snapped(pos.x() - pressScene_.x()), snapped(pos.y() - pressScene_.y()));
    if (drag_ == Drag::Move) {
        // Only the items' offset changes. The document is untouched until release.
        for (QGraphicsItem *item : dragItems_)
            item->setPos(delta);
    } else if (drag_ == Drag::Resize && !dragItems_.isEmpty()) {
        // Size is always computed from the object's stored rect plus the raw movement, then
        // snapped and kept at 0 or more. Repeated moves therefore do not accumulate rounding.
        const QRectF start = objectSceneRect(dragRef_);
        auto *obj = static_cast<ObjectItem *>(dragItems_.front());
        const QPointF raw = pos - pressScene_;
        obj->setRect(QRectF(start.topLeft(), QSizeF(std::max(0.0, snapped(start.width() + raw.x())),
                                                    std::max(0.0, snapped(start.height() + raw.y())))));
    } else if (drag_ == Drag::BandHeight && bandOutline_) {
        const QRectF start = bandSceneRect(dragBand_);
        bandOutline_->setRect(
            QRectF(start.topLeft(), QSizeF(start.width(), std::max(0.0, snapped(start.height() + pos.y() - pressScene_.y())))));
    }
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    // Other buttons, or a release without a drag, go to the base class.
    if (e->button() != Qt::LeftButton || drag_ == Drag::None) {
        QGraphicsView::mouseReleaseEvent(e);
        return;
    }
    const QPointF pos = mapToScene(e->position().toPoint());
    const QPointF delta(snapped(pos.x() - pressScene_.x()), snapped(pos.y() - pressScene_.y()));
    const Drag drag = drag_;
    drag_ = Drag::None;
    if (drag == Drag::Move) {
        // A snapped offset of zero edits nothing and skips the rebuild. The moved items are
        // already at their start.
        if (delta.isNull())
            return;
        // Dropped with its top left corner on another band: the objects change band.
        const QRectF lead = objectSceneRect(dragRef_).translated(delta);
        const int target = doc_->bandAt(toPage(lead.topLeft()).y());
        // A move into another band is sent with NoMerge and the target band. Otherwise it is a
        // plain move within the band.
        if (target >= 0 && target != dragRef_.band)
            doc_->moveSelection(delta, PageEditCommand::NoMerge, target);
        else
            doc_->moveSelection(delta);
    } else if (drag == Drag::Resize) {
        const ReportObject *o = doc_->object(dragRef_);
        if (o)
            doc_->setObjectRect(dragRef_, QRectF(o->rect.topLeft(),
                                                 QSizeF(std::max(0.0, snapped(o->rect.width() + pos.x() - pressScene_.x())),
                                                        std::max(0.0, snapped(o->rect.height() + pos.y() - pressScene_.y())))));
    } else if (drag == Drag::BandHeight) {
        if (const ReportBand *b = doc_->band(dragBand_))
            doc_->setBandHeight(dragBand_, std::max(0.0, snapped(b->height + pos.y() - pressScene_.y())));
    }
    // The rebuild redraws from the document, so the scene shows whatever the document actually
    // kept.
    rebuild();
}

// Arrows move the selection 1 px, or one grid step with Ctrl, and resize it instead with Shift.
// Delete removes the selected objects, or the selected band when no object was deleted. With
// nothing selected, arrows go to the view for scrolling.
void DesignerCanvas::keyPressEvent(QKeyEvent *e)
{
    QPointF step;
    switch (e->key()) {
    case Qt::Key_Left: step = QPointF(-1, 0); break;
    case Qt::Key_Right: step = QPointF(1, 0); break;
    case Qt::Key_Up: step = QPointF(0, -1); break;
    case Qt::Key_Down: step = QPointF(0, 1); break;
    case Qt::Key_Delete:
        if (!doc_->deleteSelection() && doc_->selectedBand() >= 0)
            doc_->deleteBand(doc_->selectedBand());
        return;
    default:
        QGraphicsView::keyPressEvent(e);
        return;
    }
    if (doc_->selection().isEmpty()) {
        QGraphicsView::keyPressEvent(e);
        return;
    }
    if (e->modifiers() & Qt::ControlModifier)
        step *= gridSize();
    if (e->modifiers() & Qt::ShiftModifier)
        doc_->resizeSelection(QSizeF(step.x(), step.y()), PageEditCommand::KeyResize);
    else
        doc_->moveSelection(step, PageEditCommand::KeyMove);
}

bool DesignerCanvas::dropField(const QString &dataSet, const QString &field, const QPointF &pagePos)
{
    // The band is found from the page y. Dropping outside every band is refused with a status
    // message.
    const int band = doc_->bandAt(pagePos.y());
    const ReportBand *b = doc_->band(band);
    if (!b) {
        emit statusMessage(tr("Drop the field on a band."));
        return false;
    }
    // The position is made band-relative and kept non-negative before snapping: with the band top
    // at 100, a drop at y 130 gives 30.
    const QPointF at(snapped(std::max(0.0, pagePos.x())), snapped(std::max(0.0, pagePos.y() - b->top)));
    doc_->addDataField(band, dataSet, field, at);
    // The field is still added to a data band without a data set. The message only tells the user
    // which data set to choose.
    if (b->dataSet.isEmpty() && IsDataBand(b->type))
        emit statusMessage(tr("The band %1 has no data set yet; choose \"%2\" in its Data Set.").arg(b->name, dataSet));
    return true;
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    // Only field drags are accepted, so other drops never reach dropEvent's parsing.
    if (e->mimeData()->hasFormat(QLatin1String(kFieldMimeType)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasFormat(QLatin1String(kFieldMimeType)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignerCanvas::dropEvent(QDropEvent *e)
{
    // The payload is UTF-8 text of the form "data set, newline, field". Anything that does not
    // split into exactly two parts is ignored.
    const QStringList parts = QString::fromUtf8(e->mimeData()->data(QLatin1String(kFieldMimeType))).split(u'\n');
    if (parts.size() != 2) {
        e->ignore();
        return;
    }
    if (dropField(parts[0], parts[1], toPage(mapToScene(e->position().toPoint()))))
        e->acceptProposedAction();
    else
        e->ignore();
}


}  // namespace calvora::reports::designer
