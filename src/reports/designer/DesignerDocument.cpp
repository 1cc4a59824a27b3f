/*
 * Keeps the report template being edited and everything the designer changes on it. Each edit
 * copies the current page, changes the copy and pushes a PageEditCommand onto the undo stack, and
 * that command's redo and undo install a page through applyPage. The selection is either a list of
 * object references or a single band, and choosing one clears the other. Band positions are
 * recomputed by StackBands in BandOrder order after any band edit. The undo stack's clean state
 * marks whether the file is saved, and fileStateChanged follows it.
 */
#include "DesignerDocument.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "reports/Fr3Format.h"

namespace calvora::reports::designer {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

// ---- Where things stand on the page ---------------------------------------------------

double SnapToGrid(double value, double grid)
{
    // A grid that is not positive, including NaN, leaves the value as it is. Otherwise the value
    // is rounded to the nearest multiple: 13 on a grid of 8 gives round(1.625) * 8 = 16.
    if (!(grid > 0) || !std::isfinite(value))
        return value;
    return std::round(value / grid) * grid;
}

QPointF SnapToGrid(const QPointF &point, double grid)
{
    return QPointF(SnapToGrid(point.x(), grid), SnapToGrid(point.y(), grid));
}

// Returns the indices of the known bands ordered by their top. The sort is stable, so bands with
// equal tops keep their vector order.
std::vector<int> BandOrder(const ReportPage &page)
{
    std::vector<int> order;
    for (int i = 0; i < int(page.bands.size()); ++i)
        if (page.bands[size_t(i)].type != BandType::Unknown)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return page.bands[size_t(a)].top < page.bands[size_t(b)].top; });
    return order;
}

void StackBands(ReportPage &page, const std::vector<int> &order)
{
    // Lays the listed bands down one after another with kBandGap above each. Bands not in the list
    // keep their top.
    double y = kBandGap;
    for (int i : order) {
        ReportBand &b = page.bands[size_t(i)];
        b.top = y;
        y += b.height + kBandGap;
    }
}

// ---- Undo step ------------------------------------------------------------------------

PageEditCommand::PageEditCommand(DesignerDocument *doc, int pageIndex, ReportPage after,
                                 QList<ObjectRef> selectionAfter, int bandAfter, const QString &text, int mergeKey)
    : QUndoCommand(text), doc_(doc), pageIndex_(pageIndex), before_(doc->report().pages[size_t(pageIndex)]),
      after_(std::move(after)), selectionBefore_(doc->selection()), selectionAfter_(std::move(selectionAfter)),
      bandBefore_(doc->selectedBand()), bandAfter_(bandAfter), mergeKey_(mergeKey)
{
}

// Each command stores whole before and after pages, so undo and redo only swap them back together
// with the selection of that moment. before_ is read from the document when the command is built,
// so it must be built before the page changes, as push does.
void PageEditCommand::undo() { doc_->applyPage(pageIndex_, before_, selectionBefore_, bandBefore_); }
void PageEditCommand::redo() { doc_->applyPage(pageIndex_, after_, selectionAfter_, bandAfter_); }

bool PageEditCommand::mergeWith(const QUndoCommand *other)
{
    const auto *o = dynamic_cast<const PageEditCommand *>(other);
    // A later command joins this one only when it has the same merge key and page and starts from
    // the selection this one ends with, as in one drag reported in steps. The merged command keeps
    // its own before state and takes the other's after state.
    if (!o || o->mergeKey_ != mergeKey_ || o->pageIndex_ != pageIndex_ || o->selectionBefore_ != selectionAfter_)
        return false;
    after_ = o->after_;
    selectionAfter_ = o->selectionAfter_;
    bandAfter_ = o->bandAfter_;
    return true;
}

// ---- The document ---------------------------------------------------------------------

DesignerDocument::DesignerDocument(QObject *parent) : QObject(parent), font_(DefaultDesignerFont())
{
    connect(&undo_, &QUndoStack::cleanChanged, this, &DesignerDocument::fileStateChanged);
    resetTo(NewReportTemplate(), QString());
}

void DesignerDocument::resetTo(ReportTemplate report, const QString &path)
{
    // The history is dropped before the new report arrives, so undo can never install pages of the
    // previous template.
    undo_.clear();
    report_ = std::move(report);
    path_ = path;
    const auto pages = reportPages();
    // The first report page is shown, or index 0 when the template has none.
    page_ = pages.empty() ? 0 : pages.front();
    selection_.clear();
    band_ = -1;
    emit changed();
    emit selectionChanged();
    emit fileStateChanged();
}

void DesignerDocument::newTemplate(const QString &path) { resetTo(NewReportTemplate(), path); }

bool DesignerDocument::open(const QString &path, QString *error)
{
    TemplateLoadResult r = LoadReportTemplate(path);
    if (!r.ok())
        return fail(error, r.error);
    // The absolute path is stored, so later saves do not depend on the working directory.
    resetTo(std::move(*r.report), QFileInfo(path).absoluteFilePath());
    return true;
}

bool DesignerDocument::save(QString *error)
{
    if (path_.isEmpty())
        return fail(error, tr("The report has no file name yet."));
    if (!SaveReportTemplate(report_, path_, error))
        return false;
    // fileStateChanged is also emitted directly, because cleanChanged fires only when the clean
    // state actually changes.
    undo_.setClean();
    emit fileStateChanged();
    return true;
}

bool DesignerDocument::saveAs(const QString &path, QString *error)
{
    if (!SaveReportTemplate(report_, path, error))
        return false;
    path_ = QFileInfo(path).absoluteFilePath();
    undo_.setClean();
    emit fileStateChanged();
    return true;
}

std::vector<int> DesignerDocument::reportPages() const
{
    std::vector<int> out;
    for (int i = 0; i < int(report_.pages.size()); ++i)
        if (report_.pages[size_t(i)].isReportPage())
            out.push_back(i);
    return out;
}

void DesignerDocument::setCurrentPage(int pageIndex)
{
    // Out-of-range pages, pages that are not report pages and the current page are ignored, with
    // no signal.
    if (pageIndex < 0 || pageIndex >= int(report_.pages.size()) || !report_.pages[size_t(pageIndex)].isReportPage()
        || pageIndex == page_)
        return;
    page_ = pageIndex;
    selection_.clear();
    band_ = -1;
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::setSelection(const QList<ObjectRef> &refs)
{
    QList<ObjectRef> valid;
    // References that resolve to no object on the current page, and duplicates, are dropped before
    // the selection is stored.
    for (const ObjectRef &r : refs)
        if (object(r) && !valid.contains(r))
            valid << r;
    if (valid == selection_ && band_ == -1)
        return;
    selection_ = valid;
    band_ = -1;
    emit selectionChanged();
}

void DesignerDocument::selectBand(int band)
{
    if (!this->band(band))
        band = -1;
    if (band == band_ && selection_.isEmpty())
        return;
    band_ = band;
    selection_.clear();
    emit selectionChanged();
}

const ReportObject *DesignerDocument::object(ObjectRef ref) const
{
    // References always resolve against the current page.
    const ReportBand *b = band(ref.band);
    if (!b || ref.object < 0 || ref.object >= int(b->objects.size()))
        return nullptr;
    return &b->objects[size_t(ref.object)];
}

const ReportBand *DesignerDocument::band(int index) const
{
    if (index < 0 || index >= int(page().bands.size()))
        return nullptr;
    return &page().bands[size_t(index)];
}

int DesignerDocument::bandNamed(const QString &name) const
{
    // Names are matched after trimming and without regard to case. Unknown bands are skipped.
    for (int i = 0; i < int(page().bands.size()); ++i)
        if (page().bands[size_t(i)].type != BandType::Unknown
            && page().bands[size_t(i)].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DesignerDocument::bandAt(double y) const
{
    for (int i : BandOrder(page())) {
        const ReportBand &b = page().bands[size_t(i)];
        // A zero-height band still counts as one pixel tall, so it can be hit. The range is
        // half-open, and the first band in top order wins.
        if (y >= b.top && y < b.top + std::max(b.height, 1.0))
            return i;
    }
    return -1;
}

void DesignerDocument::applyPage(int pageIndex, const ReportPage &page, const QList<ObjectRef> &selection, int band)
{
    // Called only by the undo commands. It also switches to the command's page, so an undo shows
    // the page it changes.
    report_.pages[size_t(pageIndex)] = page;
    page_ = pageIndex;
    selection_ = selection;
    band_ = band;
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::push(ReportPage after, QList<ObjectRef> selection, int band, const QString &text, int mergeKey)
{
    undo_.push(new PageEditCommand(this, page_, std::move(after), std::move(selection), band, text, mergeKey));
}

ObjectRef DesignerDocument::addObject(int bandIndex, ReportObject object)
{
    const ReportBand *b = band(bandIndex);
    if (!b || b->type == BandType::Unknown)
        return {};
    // Missing names and class names are filled in. The name is made unique across the whole
    // report.
    if (object.name.isEmpty())
        object.name = UniqueName(report_, ObjectNamePrefix(object.kind));
    if (object.className.isEmpty())
        object.className = ObjectClassName(object.kind);
    const QString what = ObjectKindCaption(object.kind);
    ReportPage p = page();
    // The object goes to the end of the band, which bringSelectionToFront treats as the front. The
    // returned reference points at it.
    p.bands[size_t(bandIndex)].objects.push_back(std::move(object));
    const ObjectRef ref{bandIndex, int(p.bands[size_t(bandIndex)].objects.size()) - 1};
    push(std::move(p), {ref}, -1, tr("Add %1").arg(what));
    return ref;
}

ObjectRef DesignerDocument::addDataField(int bandIndex, const QString &dataSet, const QString &field, const QPointF &pos)
{
    return addObject(bandIndex, NewDataFieldObject(dataSet, field, pos, font_));
}

bool DesignerDocument::deleteSelection()
{
    if (selection_.isEmpty())
        return false;
    ReportPage p = page();
    QList<ObjectRef> refs = selection_;
    // Erasing from the highest reference down keeps the remaining indices valid: for {0,1} and
    // {0,3}, object 3 goes before object 1.
    std::sort(refs.begin(), refs.end(), std::greater<>());
    for (const ObjectRef &r : refs) {
        auto &objects = p.bands[size_t(r.band)].objects;
        objects.erase(objects.begin() + r.object);
    }
    push(std::move(p), {}, -1, selection_.size() == 1 ? tr("Delete Object") : tr("Delete Objects"));
    return true;
}

bool DesignerDocument::moveSelection(const QPointF &delta, int mergeKey, int toBand)
{
    if (selection_.isEmpty())
        return false;
    const ReportBand *target = band(toBand);
    if (target && target->type == BandType::Unknown)
        return false;
    ReportPage p = page();
    // With no valid target band, for example -1, the objects are only shifted within their bands.
    // A zero shift adds no undo step.
    if (!target) {
        if (delta.isNull())
            return false;
        for (const ObjectRef &r : selection_)
            p.bands[size_t(r.band)].objects[size_t(r.object)].rect.translate(delta);
        push(std::move(p), selection_, -1, tr("Move"), mergeKey);
        return true;
    }
    // Take the objects out (from the back so the indices stay right), keep their place
    // on the page, and append them to the target band in selection order.
    QList<ObjectRef> refs = selection_;
    std::vector<ReportObject> moved;
    for (const ObjectRef &r : refs) {
        ReportObject o = p.bands[size_t(r.band)].objects[size_t(r.object)];
        // Rects are relative to their band, so adding the source top minus the target top keeps
        // the page position. An object at y = 10 in a band at 100 lands at y = 70 in a band at 40.
        o.rect.translate(delta + QPointF(0, p.bands[size_t(r.band)].top - target->top));
        moved.push_back(std::move(o));
    }
    std::sort(refs.begin(), refs.end(), std::greater<>());
    for (const ObjectRef &r : refs) {
        auto &objects = p.bands[size_t(r.band)].objects;
        objects.erase(objects.begin() + r.object);
    }
    QList<ObjectRef> selection;
    auto &objects = p.bands[size_t(toBand)].objects;
    for (ReportObject &o : moved) {
        objects.push_back(std::move(o));
        selection << ObjectRef{toBand, int(objects.size()) - 1};
    }
    push(std::move(p), selection, -1, tr("Move to %1").arg(target->name));
    return true;
}

bool DesignerDocument::resizeSelection(const QSizeF &delta, int mergeKey)
{
    if (selection_.isEmpty() || delta.isNull())
        return false;
    ReportPage p = page();
    for (const ObjectRef &r : selection_) {
        QRectF &rect = p.bands[size_t(r.band)].objects[size_t(r.object)].rect;
        // Sizes stop at zero, so a large negative delta flattens objects but never flips them.
        rect.setWidth(std::max(0.0, rect.width() + delta.width()));
        rect.setHeight(std::max(0.0, rect.height() + delta.height()));
    }
    push(std::move(p), selection_, -1, tr("Resize"), mergeKey);
    return true;
}

bool DesignerDocument::setObjectRect(ObjectRef ref, const QRectF &rect)
{
    const ReportObject *o = object(ref);
    if (!o || o->rect == rect)
        return false;
    ReportPage p = page();
    QRectF r = rect;
    r.setWidth(std::max(0.0, r.width()));
    r.setHeight(std::max(0.0, r.height()));
    p.bands[size_t(ref.band)].objects[size_t(ref.object)].rect = r;
    push(std::move(p), {ref}, -1, tr("Resize"));
    return true;
}

bool DesignerDocument::alignSelection(Alignment how)
{
    if (selection_.size() < 2)
        return false;
    ReportPage p = page();
    // Work on the page: objects of different bands line up where they stand.
    auto pageRect = [&](const ObjectRef &r) {
        return p.bands[size_t(r.band)].objects[size_t(r.object)].rect.translated(0, p.bands[size_t(r.band)].top);
    };
    // The first selected object is the anchor and never moves. Every other one is matched to it in
    // page coordinates and then put back into its own band's coordinates.
    const QRectF anchor = pageRect(selection_.front());
    bool moved = false;
    for (int i = 1; i < selection_.size(); ++i) {
        const ObjectRef r = selection_[i];
        QRectF rect = pageRect(r);
        switch (how) {
        case Alignment::Lefts: rect.moveLeft(anchor.left()); break;
        case Alignment::Rights: rect.moveRight(anchor.right()); break;
        case Alignment::Tops: rect.moveTop(anchor.top()); break;
        case Alignment::Bottoms: rect.moveBottom(anchor.bottom()); break;
        case Alignment::HorizontalCenters: rect.moveCenter(QPointF(anchor.center().x(), rect.center().y())); break;
        case Alignment::VerticalCenters: rect.moveCenter(QPointF(rect.center().x(), anchor.center().y())); break;
        case Alignment::SameWidth: rect.setWidth(anchor.width()); break;
        case Alignment::SameHeight: rect.setHeight(anchor.height()); break;
        }
        QRectF &target = p.bands[size_t(r.band)].objects[size_t(r.object)].rect;
        const QRectF before = target;
        target = rect.translated(0, -p.bands[size_t(r.band)].top);
        moved = moved || target != before;
    }
    if (!moved)
        return false;
    push(std::move(p), selection_, -1, tr("Align"));
    return true;
}

bool DesignerDocument::bringSelectionToFront(bool front)
{
    if (selection_.isEmpty())
        return false;
    ReportPage p = page();
    QList<ObjectRef> refs = selection_;
    // Sorting makes bands and chosen objects come in index order. For band objects A B C D with B
    // and D selected, "front" gives A C B D and the new selection indices 2 and 3.
    std::sort(refs.begin(), refs.end());
    // Per band: the selected objects leave their places and go to the end (front) or the
    // start (back), keeping their order among themselves.
    QList<ObjectRef> selection;
    QList<int> bands;
    for (const ObjectRef &r : refs)
        if (!bands.contains(r.band))
            bands << r.band;
    for (int bandIndex : bands) {
        auto &objects = p.bands[size_t(bandIndex)].objects;
        std::vector<ReportObject> chosen, rest;
        for (int i = 0; i < int(objects.size()); ++i)
            (refs.contains(ObjectRef{bandIndex, i}) ? chosen : rest).push_back(objects[size_t(i)]);
        objects.clear();
        const auto &first = front ? rest : chosen;
        const auto &second = front ? chosen : rest;
        objects.insert(objects.end(), first.begin(), first.end());
        objects.insert(objects.end(), second.begin(), second.end());
        const int start = front ? int(rest.size()) : 0;
        for (int i = 0; i < int(chosen.size()); ++i)
            selection << ObjectRef{bandIndex, start + i};
    }
    std::sort(selection.begin(), selection.end());
    push(std::move(p), selection, -1, front ? tr("Bring to Front") : tr("Send to Back"));
    return true;
}

bool DesignerDocument::setObjectProperty(ObjectProperty prop, const QString &value, QString *error)
{
    if (selection_.isEmpty())
        return fail(error, tr("No object is selected."));
    // A Band value moves the selection into the named band and keeps its place on the page. When
    // every object is already there, this counts as success with no undo step.
    if (prop == ObjectProperty::Band) {
        const int target = bandNamed(value);
        if (target < 0)
            return fail(error, tr("There is no band named \"%1\" on this page.").arg(value.trimmed()));
        bool allThere = true;
        for (const ObjectRef &r : selection_)
            allThere = allThere && r.band == target;
        if (allThere)
            return true;
        return moveSelection(QPointF(), PageEditCommand::NoMerge, target);
    }
    if (prop == ObjectProperty::Name) {
        if (selection_.size() != 1)
            return fail(error, tr("Only one object at a time can be renamed."));
        const ReportObject *o = object(selection_.front());
        // A new name must differ, ignoring case, from every band name and every other object's
        // name on all pages.
        for (const ReportPage &pg : report_.pages)
            for (const ReportBand &b : pg.bands) {
                bool taken = b.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0;
                for (const ReportObject &x : b.objects)
                    taken = taken || (&x != o && x.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0);
                if (taken)
                    return fail(error, tr("The name \"%1\" is already used.").arg(value.trimmed()));
            }
    }
    ReportPage p = page();
    bool changedAny = false;
    for (const ObjectRef &r : selection_) {
        ReportObject &o = p.bands[size_t(r.band)].objects[size_t(r.object)];
        const ReportObject before = o;
        // A failure for any object stops everything. Only the copy was changed, so the document
        // stays as it was.
        if (!SetObjectPropertyText(o, prop, value, error))
            return false;
        // A change counts when the rect, the font's pixel height or the property's text differ.
        // Otherwise success is returned without an undo step.
        changedAny = changedAny || before.rect != o.rect || before.font.pixelHeight != o.font.pixelHeight
                     || ObjectPropertyText(before, prop, p) != ObjectPropertyText(o, prop, p);
    }
    if (!changedAny)
        return true;
    push(std::move(p), selection_, -1, tr("Set %1").arg(PropertyCaption(prop)));
    return true;
}

int DesignerDocument::addBand(BandType type, const QString &dataSet)
{
    if (type == BandType::Unknown)
        return -1;
    ReportPage p = page();
    std::vector<int> order = BandOrder(p);
    ReportBand b = NewBand(type, dataSet);
    b.name = UniqueName(report_, BandNamePrefix(type));
    p.bands.push_back(std::move(b));
    const int index = int(p.bands.size()) - 1;
    // After the last band that prints above or with it.
    auto at = order.begin();
    for (auto it = order.begin(); it != order.end(); ++it)
        if (BandRank(p.bands[size_t(*it)].type) <= BandRank(type))
            at = it + 1;
    order.insert(at, index);
    StackBands(p, order);
    push(std::move(p), {}, index, tr("Add %1").arg(BandTypeCaption(type)));
    return index;
}

bool DesignerDocument::deleteBand(int bandIndex)
{
    const ReportBand *b = band(bandIndex);
    if (!b)
        return false;
    const QString caption = b->name;
    ReportPage p = page();
    std::vector<int> order = BandOrder(p);
    std::erase(order, bandIndex);
    // Erasing the band shifts every later index down by one, so the order list is renumbered to
    // match before restacking.
    for (int &i : order)
        if (i > bandIndex)
            --i;
    p.bands.erase(p.bands.begin() + bandIndex);
    StackBands(p, order);
    push(std::move(p), {}, -1, tr("Delete %1").arg(caption));
    return true;
}

bool DesignerDocument::moveBand(int bandIndex, int steps)
{
    ReportPage p = page();
    std::vector<int> order = BandOrder(p);
    const auto it = std::find(order.begin(), order.end(), bandIndex);
    if (it == order.end())
        return false;
    const int from = int(it - order.begin());
    // The step is clamped to the ends of the order. For order [2,0,1], moving band 1 by -5 gives
    // [1,2,0].
    const int to = std::clamp(from + steps, 0, int(order.size()) - 1);
    if (to == from)
        return false;
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, bandIndex);
    StackBands(p, order);
    push(std::move(p), {}, bandIndex, tr("Move Band"));
    return true;
}

bool DesignerDocument::setBandHeight(int bandIndex, double height)
{
    const ReportBand *b = band(bandIndex);
    if (!b || b->type == BandType::Unknown || !std::isfinite(height))
        return false;
    // Heights are clamped to 0..5000, and a height that ends up unchanged adds no undo step. The
    // order comes from the tops before the change, so the bands below shift by the difference.
    height = std::clamp(height, 0.0, 5000.0);
    if (b->height == height)
        return false;
    ReportPage p = page();
    const std::vector<int> order = BandOrder(p);
    p.bands[size_t(bandIndex)].height = height;
    StackBands(p, order);
    push(std::move(p), {}, bandIndex, tr("Resize Band"));
    return true;
}

bool DesignerDocument::setBandProperty(int bandIndex, BandProperty prop, const QString &value, QString *error)
{
    const ReportBand *b = band(bandIndex);
    if (!b || b->type == BandType::Unknown)
        return fail(error, tr("No band is selected."));
    if (prop == BandProperty::Height) {
        const auto v = ParseFr3Number(value);
        // Height text is range-checked here instead of clamped. It still returns true when
        // setBandHeight finds nothing to change.
        if (!v || *v < 0 || *v > 5000)
            return fail(error, tr("Height must be a number from 0 to 5000."));
        setBandHeight(bandIndex, *v);
        return true;
    }
    // A rename that differs only in case is not checked, because it cannot clash with another
    // name.
    if (prop == BandProperty::Name && b->name.compare(value.trimmed(), Qt::CaseInsensitive) != 0) {
        for (const ReportPage &pg : report_.pages)
            for (const ReportBand &x : pg.bands) {
                bool taken = x.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0;
                for (const ReportObject &o : x.objects)
                    taken = taken || o.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0;
                if (taken)
                    return fail(error, tr("The name \"%1\" is already used.").arg(value.trimmed()));
            }
    }
    ReportPage p = page();
    ReportBand &target = p.bands[size_t(bandIndex)];
    if (!SetBandPropertyText(target, prop, value, error))
        return false;
    // b still points into the document's unchanged page, so it gives the old text to compare. An
    // unchanged value adds no undo step.
    if (BandPropertyText(target, prop) == BandPropertyText(*b, prop))
        return true;
    push(std::move(p), {}, bandIndex, tr("Set %1").arg(PropertyCaption(prop)));
    return true;
}

bool DesignerDocument::setPageSetup(const PageSetup &setup, QString *error)
{
    const QString problem = CheckPageSetup(setup);
    if (!problem.isEmpty())
        return fail(error, problem);
    // A setup equal to the current one succeeds without an undo step. The current selection and
    // band are kept through the change.
    if (PageSetupOf(page()) == setup)
        return true;
    ReportPage p = page();
    ApplyPageSetup(p, setup);
    push(std::move(p), selection_, band_, tr("Page Setup"));
    return true;
}

}  // namespace calvora::reports::designer
