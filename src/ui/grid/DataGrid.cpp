#include "DataGrid.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStaticText>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace calvora {

namespace {

constexpr auto kColumnMime = "application/x-calvora-grid-field";
constexpr auto kLayoutFormat = "CalvoraGridLayout";
constexpr int kLayoutVersion = 1;

QString filterBoxModeName(DataGrid::FilterBoxMode mode)
{
    switch (mode) {
    case DataGrid::FilterBoxMode::Always: return QStringLiteral("always");
    case DataGrid::FilterBoxMode::Never: return QStringLiteral("never");
    default: return QStringLiteral("filtered");
    }
}

}  // namespace

// --- cell painting ---------------------------------------------------------------------

// Paints the plain text cells of the grid from a cache of laid-out texts. Shaping a text
// is most of what a repaint costs, and the grid shows the same texts again and again (a
// filter keystroke repaints every visible row; descriptions, locations and dates
// repeat), so each distinct text is laid out once per column width and font. The cache
// is keyed by the text itself, so a changed row, a reopen, a sort or a group simply
// asks for other texts. Cells with a check box, an icon, wrapped or multi-line text, an
// open editor or the focus frame are painted by QStyledItemDelegate as before.
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!isPlain(opt)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QString text = std::move(opt.text);
        opt.text.clear();
        // The background as the style paints it for the cell (selection, hover, a
        // background brush of the model), then the text as the style places it.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        if (text.isEmpty())
            return;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
        if (box.width() <= 0)
            return;
        const QStaticText &laid = laidOut(text, box.width(), opt.font, opt.textElideMode);
        const QSizeF size = laid.size();
        qreal x = box.left();
        if (opt.displayAlignment & Qt::AlignRight)
            x = box.left() + box.width() - size.width();
        else if (opt.displayAlignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - size.width()) / 2;
        qreal y = box.top() + (box.height() - size.height()) / 2;
        if (opt.displayAlignment & Qt::AlignTop)
            y = box.top();
        else if (opt.displayAlignment & Qt::AlignBottom)
            y = box.top() + box.height() - size.height();

        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        painter->drawStaticText(QPointF(x, y), laid);
        painter->restore();
    }

    // Texts laid out so far (for tests).
    int cachedTexts() const { return int(cache_.size()); }

private:
    static bool isPlain(const QStyleOptionViewItem &opt)
    {
        constexpr QStyleOptionViewItem::ViewItemFeatures special =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
        return !(opt.features & special) && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
               && opt.direction == Qt::LeftToRight && opt.textElideMode != Qt::ElideNone
               && !opt.text.contains(QChar::LineSeparator) && !opt.text.contains(QLatin1Char('\n'));
    }

    struct Key {
        QString text;
        int width;
        Qt::TextElideMode elide;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.text, key.width, int(key.elide)); }

    const QStaticText &laidOut(const QString &text, int width, const QFont &font, Qt::TextElideMode elide) const
    {
        if (!metrics_ || font != font_) {
            cache_.clear();
            font_ = font;
            metrics_.emplace(font);
        }
        Key key{text, width, elide};
        auto it = cache_.constFind(key);
        if (it != cache_.constEnd())
            return *it;
        // Enough for every text of several screens of every column; past that the
        // texts seen long ago go, all at once.
        if (cache_.size() >= kLimit)
            cache_.clear();
        QStaticText laid(metrics_->elidedText(text, elide, width));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        return *cache_.insert(std::move(key), std::move(laid));
    }

    static constexpr qsizetype kLimit = 20000;
    mutable QHash<Key, QStaticText> cache_;
    mutable QFont font_;
    mutable std::optional<QFontMetrics> metrics_;
};

// --- view --------------------------------------------------------------------------------

// The tree view under the grid. Group rows are painted across the whole row here, so
// no per-row spanning state is needed however many groups there are.
class GridView : public QTreeView {
public:
    using QTreeView::QTreeView;

    void relayout() { updateGeometries(); }

    // Writes an open cell editor's text through the model and closes it.
    void commitOpenEditor()
    {
        if (state() != EditingState)
            return;
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.data(GridModel::GroupRowRole).toBool()) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        int level = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++level;
        const int left = -header()->offset();
        const int indent = indentation() * (level + 1);
        const bool current = currentIndex().isValid() && currentIndex().row() == index.row()
                             && currentIndex().parent() == index.parent();
        painter->save();
        painter->fillRect(option.rect, current ? palette().highlight() : palette().button());
        drawBranches(painter, QRect(left, option.rect.top(), indent, option.rect.height()), index);
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(current ? palette().highlightedText().color() : palette().buttonText().color());
        const QRect text(left + indent + 4, option.rect.top(), viewport()->width() - left - indent - 8, option.rect.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

// --- header with the filter row -------------------------------------------------------

class GridHeader : public QHeaderView {
public:
    explicit GridHeader(DataGrid *grid) : QHeaderView(Qt::Horizontal), grid_(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setFirstSectionMovable(true);
        setHighlightSections(false);
        setSortIndicatorShown(false);
        setStretchLastSection(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QHeaderView::sectionResized, this, [this] { positionEditors(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { positionEditors(); });
        connect(this, &QHeaderView::geometriesChanged, this, [this] { positionEditors(); });
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { syncEditors(); });
    }

    int editorHeight() const { return filterRow_ ? editorHeight_ : 0; }

    void setFilterRowVisible(bool visible)
    {
        filterRow_ = visible;
        updateGeometry();
        positionEditors();
        viewport()->update();
    }

    // One editor per column, created when the column count changes.
    void syncEditors()
    {
        const int n = count();
        if (int(editors_.size()) == n)
            return;
        for (QLineEdit *e : editors_)
            delete e;
        editors_.clear();
        for (int logical = 0; logical < n; ++logical) {
            auto *e = new QLineEdit(this);
            e->setFrame(false);
            e->setClearButtonEnabled(true);
            e->setPlaceholderText(QStringLiteral("\u2315"));
            editorHeight_ = std::max(editorHeight_, e->sizeHint().height());
            const QString field = grid_->gridModel()->fieldOf(logical);
            e->setText(grid_->gridModel()->columnFilter(field));
            connect(e, &QLineEdit::textChanged, this, [this, logical](const QString &text) {
                if (!settingText_)
                    grid_->setColumnFilter(grid_->gridModel()->fieldOf(logical), text);
            });
            editors_.push_back(e);
        }
        nameEditors();
        positionEditors();
    }

    // Screen readers and tool tips name each filter editor by its column's caption.
    void nameEditors()
    {
        for (int logical = 0; logical < int(editors_.size()); ++logical) {
            const QString caption = grid_->captionOf(grid_->gridModel()->fieldOf(logical));
            editors_[logical]->setToolTip(QStringLiteral("Show rows whose %1 contains the text").arg(caption));
            editors_[logical]->setAccessibleName(QStringLiteral("Filter %1").arg(caption));
        }
    }

    void setEditorText(int logical, const QString &text)
    {
        if (logical < 0 || logical >= int(editors_.size()) || editors_[logical]->text() == text)
            return;
        settingText_ = true;
        editors_[logical]->setText(text);
        settingText_ = false;
    }

    void clearEditors()
    {
        for (int i = 0; i < int(editors_.size()); ++i)
            setEditorText(i, QString());
    }

    QLineEdit *editor(int logical) const
    {
        return logical >= 0 && logical < int(editors_.size()) ? editors_[logical] : nullptr;
    }

    void positionEditors()
    {
        const int h = editorHeight();
        for (int logical = 0; logical < int(editors_.size()); ++logical) {
            QLineEdit *e = editors_[logical];
            if (!filterRow_ || isSectionHidden(logical)) {
                e->hide();
                continue;
            }
            e->setGeometry(sectionViewportPosition(logical) + 1, height() - h, std::max(0, sectionSize(logical) - 2), h);
            e->show();
        }
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.rheight() += editorHeight();
        return s;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        QRect r = rect;
        r.setHeight(rect.height() - editorHeight());
        painter->save();
        QHeaderView::paintSection(painter, r, logical);
        painter->restore();

        // Sort arrows; with several sort columns each carries its rank.
        const QString field = grid_->gridModel()->fieldOf(logical);
        const QList<GridModel::SortField> sorts = grid_->gridModel()->sortFields();
        for (int i = 0; i < sorts.size(); ++i) {
            if (sorts[i].field.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette().buttonText());
            const int cx = r.right() - 8, cy = r.center().y();
            QPolygon arrow;
            if (sorts[i].order == Qt::AscendingOrder)
                arrow << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
            else
                arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
            painter->drawPolygon(arrow);
            if (sorts.size() > 1) {
                QFont f = font();
                f.setPointSizeF(f.pointSizeF() * 0.7);
                painter->setFont(f);
                painter->setPen(palette().buttonText().color());
                painter->drawText(QRect(cx - 18, r.top(), 12, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                                  QString::number(i + 1));
            }
            painter->restore();
            break;
        }
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QHeaderView::resizeEvent(event);
        positionEditors();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        pressedSection_ = -1;
        if (event->button() == Qt::LeftButton) {
            pressPos_ = event->position().toPoint();
            pressedSection_ = logicalIndexAt(pressPos_);
        }
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Dragging a heading up into the group-by box groups by its column.
        if (pressedSection_ >= 0 && (event->buttons() & Qt::LeftButton) && grid_->isGroupHeaderVisible()
            && event->position().y() < -4) {
            const int logical = pressedSection_;
            pressedSection_ = -1;
            endOwnMove();
            auto *mime = new QMimeData;
            mime->setData(QLatin1String(kColumnMime), grid_->gridModel()->fieldOf(logical).toUtf8());
            auto *drag = new QDrag(this);
            drag->setMimeData(mime);
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height() - editorHeight());
            drag->setPixmap(viewport()->grab(section));
            drag->exec(Qt::MoveAction);
            return;
        }
        QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        pressedSection_ = -1;
        // QHeaderView emits sectionClicked from inside its release handler, and only for
        // a press and release on the same section that neither moved nor resized it.
        // The click handler reads the modifiers of this release (Shift adds a sort
        // column): the keys held at the click itself, whatever the application's
        // keyboard state says by the time the handler runs.
        clickModifiers_ = event->modifiers();
        QHeaderView::mouseReleaseEvent(event);
        clickModifiers_ = Qt::NoModifier;
    }

public:
    // The header's own sort indicator follows the grid's first sort column (QHeaderView
    // flips it on every click by itself; the grid paints its own arrows).
    void syncSortIndicator()
    {
        const QList<GridModel::SortField> sorts = grid_->gridModel()->sortFields();
        const int logical = sorts.isEmpty() ? -1 : grid_->gridModel()->columnOf(sorts.first().field);
        const Qt::SortOrder order = logical >= 0 ? sorts.first().order : Qt::AscendingOrder;
        if (logical != sortIndicatorSection() || order != sortIndicatorOrder())
            setSortIndicator(logical, order);
    }

    bool suppressClick_ = false;
    Qt::KeyboardModifiers clickModifiers_ = Qt::NoModifier;

private:
    // Ends the header's own section move without moving or clicking anything.
    void endOwnMove()
    {
        suppressClick_ = true;
        const QPointF p(pressPos_);
        QMouseEvent move(QEvent::MouseMove, p, mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QHeaderView::mouseMoveEvent(&move);
        QMouseEvent release(QEvent::MouseButtonRelease, p, mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QHeaderView::mouseReleaseEvent(&release);
        suppressClick_ = false;
    }

    DataGrid *grid_;
    std::vector<QLineEdit *> editors_;
    bool filterRow_ = true;
    bool settingText_ = false;
    int editorHeight_ = 0;
    int pressedSection_ = -1;
    QPoint pressPos_;
};

// --- group-by box ------------------------------------------------------------------------

class GroupByBox : public QFrame {
public:
    explicit GroupByBox(DataGrid *grid) : QFrame(grid), grid_(grid)
    {
        setAcceptDrops(true);
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Mid);
        layout_ = new QHBoxLayout(this);
        layout_->setContentsMargins(6, 4, 6, 4);
        layout_->setSpacing(4);
        rebuild();
    }

    void rebuild()
    {
        while (QLayoutItem *item = layout_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const QStringList fields = grid_->groupFields();
        if (fields.isEmpty()) {
            auto *hint = new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
            hint->setForegroundRole(QPalette::BrightText);
            layout_->addWidget(hint);
        }
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                layout_->addWidget(new QLabel(QStringLiteral("\u203a"), this));
            auto *chip = new QToolButton(this);
            chip->setText(grid_->captionOf(fields[i]) + QStringLiteral("  \u2715"));
            chip->setToolTip(QStringLiteral("Click to remove this grouping"));
            chip->setAutoRaise(false);
            const QString field = fields[i];
            connect(chip, &QToolButton::clicked, grid_, [this, field] { grid_->ungroupField(field); });
            layout_->addWidget(chip);
        }
        layout_->addStretch(1);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasFormat(QLatin1String(kColumnMime)))
            event->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->mimeData()->hasFormat(QLatin1String(kColumnMime)))
            event->acceptProposedAction();
    }

    void dropEvent(QDropEvent *event) override
    {
        const QString field = QString::fromUtf8(event->mimeData()->data(QLatin1String(kColumnMime)));
        // The drop position among the chips gives the group level.
        int position = 0;
        for (auto *chip : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (chip->geometry().center().x() < event->position().x())
                ++position;
        grid_->groupByField(field, position);
        event->acceptProposedAction();
    }

private:
    DataGrid *grid_;
    QHBoxLayout *layout_;
};

// --- DataGrid ----------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    model_ = new GridModel(this);
    view_ = new GridView(this);
    header_ = new GridHeader(this);
    view_->setHeader(header_);
    // QTreeView::setHeader makes the headings as clickable as the view's own sorting,
    // which stays off (the grid sorts through its model): a heading click sorts.
    header_->setSectionsClickable(true);
    view_->setModel(model_);
    view_->setItemDelegate(new GridCellDelegate(view_));
    view_->setUniformRowHeights(true);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(true);
    view_->setAllColumnsShowFocus(true);
    view_->setAlternatingRowColors(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view's own sorting stays off without setSortingEnabled(false), which would
    // make the headings unclickable again.

    groupBox_ = new GroupByBox(this);

    filterBox_ = new QFrame(this);
    filterBox_->setFrameShape(QFrame::StyledPanel);
    auto *boxLayout = new QHBoxLayout(filterBox_);
    boxLayout->setContentsMargins(4, 2, 4, 2);
    auto *clear = new QToolButton(filterBox_);
    clear->setText(QStringLiteral("\u2715"));
    clear->setToolTip(QStringLiteral("Clear Filter"));
    clear->setAutoRaise(true);
    connect(clear, &QToolButton::clicked, this, &DataGrid::clearFilter);
    filterBoxText_ = new QLabel(filterBox_);
    filterBoxText_->setTextFormat(Qt::PlainText);
    boxLayout->addWidget(clear);
    boxLayout->addWidget(filterBoxText_, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupBox_);
    layout->addWidget(view_, 1);
    layout->addWidget(filterBox_);

    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::onModelAboutToBeReset);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    connect(model_, &GridModel::viewStateChanged, this, [this] {
        updateFilterBox();
        groupBox_->rebuild();
        header_->syncSortIndicator();
        header_->viewport()->update();
        emit viewStateChanged();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onViewCurrentChanged);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = model_->sourceRow(index);
        if (row >= 0)
            emit rowDoubleClicked(row, model_->fieldOf(index.column()));
    });
    connect(view_, &QWidget::customContextMenuRequested, this, &DataGrid::showRowMenu);
    connect(header_, &QWidget::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (header_->suppressClick_) {
            header_->syncSortIndicator();
            return;
        }
        sortByColumn(model_->fieldOf(logical), header_->clickModifiers_.testFlag(Qt::ShiftModifier));
        header_->syncSortIndicator();  // also when the sort did not change
    });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, header_, [this] { header_->positionEditors(); });

    updateFilterBox();
}

DataGrid::~DataGrid()
{
    // The view goes first: it must not ask a model that is being torn down.
    delete view_;
    view_ = nullptr;
}

QTreeView *DataGrid::view() const
{
    return view_;
}

void DataGrid::setDataset(Dataset *dataset)
{
    DatasetModel *old = ownedSource_;
    ownedSource_ = dataset ? new DatasetModel(dataset, this) : nullptr;
    bindModel(ownedSource_);
    delete old;
}

void DataGrid::setModel(DatasetModel *model)
{
    DatasetModel *old = ownedSource_;
    ownedSource_ = nullptr;
    bindModel(model);
    delete old;
}

void DataGrid::bindModel(DatasetModel *model)
{
    disconnect(datasetConnection_);
    source_ = model;
    if (model)
        model->setEditable(editable_);
    model_->setSourceModel(model);
    if (model && model->dataset())
        datasetConnection_ = connect(model->dataset(), &Dataset::currentChanged, this, &DataGrid::onDatasetCurrentChanged);
}

Dataset *DataGrid::dataset() const
{
    return source_ ? source_->dataset() : nullptr;
}

void DataGrid::setCaption(const QString &field, const QString &caption)
{
    if (source_)
        source_->setCaption(field, caption);
    header_->nameEditors();
    groupBox_->rebuild();
    updateFilterBox();
}

void DataGrid::setColumnDelegate(const QString &field, QAbstractItemDelegate *delegate)
{
    const QString key = field.toLower();
    QPointer<QAbstractItemDelegate> old = columnDelegates_.take(key);
    if (delegate) {
        delegate->setParent(this);
        columnDelegates_.insert(key, delegate);
    }
    applyColumnDelegates();
    if (old && old != delegate)
        old->deleteLater();
}

QAbstractItemDelegate *DataGrid::columnDelegate(const QString &field) const
{
    return columnDelegates_.value(field.toLower());
}

void DataGrid::applyColumnDelegates()
{
    const int columns = model_->columnCount();
    for (int c = 0; c < columns; ++c) {
        QAbstractItemDelegate *d = columnDelegates_.value(model_->fieldOf(c).toLower());
        if (view_->itemDelegateForColumn(c) != d)
            view_->setItemDelegateForColumn(c, d);
    }
}

QString DataGrid::captionOf(const QString &field) const
{
    const int column = model_->columnOf(field);
    return column >= 0 ? model_->headerData(column, Qt::Horizontal).toString() : field;
}

int DataGrid::firstShownColumn() const
{
    // Following a row scrolls to its first shown cell, so a moved column never makes
    // the grid scroll sideways.
    const int logical = header_->count() > 0 ? header_->logicalIndex(0) : 0;
    return logical >= 0 ? logical : 0;
}

int DataGrid::logicalOf(const QString &field) const
{
    return model_->columnOf(field);
}

// --- model resets --------------------------------------------------------------------------

void DataGrid::onModelAboutToBeReset()
{
    if (model_->isStale())
        return;  // nothing shown since the last reset: keep what was noted then
    expandedBeforeReset_.clear();
    for (const QModelIndex &g : model_->groupIndexes())
        if (view_->isExpanded(g))
            expandedBeforeReset_ << model_->groupPath(g);
    if (!fieldNames_.isEmpty()) {
        QJsonObject columns;
        columns.insert(QStringLiteral("columns"), layoutObject().value(QStringLiteral("columns")));
        columnsBeforeReset_ = columns;
    }
}

void DataGrid::onModelReset()
{
    if (!columnDelegates_.isEmpty())
        applyColumnDelegates();
    header_->syncEditors();
    header_->syncSortIndicator();
    Dataset *ds = dataset();
    const QStringList names = ds ? ds->fieldNames() : QStringList();
    if (names != fieldNames_ && !names.isEmpty()) {
        const bool first = fieldNames_.isEmpty();
        fieldNames_ = names;
        if (first) {
            // Starting widths by type; the user's layout usually replaces them.
            for (int c = 0; c < int(ds->fields().size()); ++c) {
                const FieldInfo &f = ds->fields()[c];
                int width = f.isDateLike() ? 90 : (f.isNumeric() ? 70 : 140);
                const int caption = header_->fontMetrics().horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 28;
                header_->resizeSection(c, std::max(width, caption));
            }
        } else if (!columnsBeforeReset_.isEmpty()) {
            applyLayout(columnsBeforeReset_);
        }
        if (!pendingLayout_.isEmpty()) {
            const QJsonObject pending = pendingLayout_;
            pendingLayout_ = {};
            applyLayout(pending);
        }
    }
    if (model_->inSourceReset()) {
        updateFilterBox();
        if (!needsSync_) {
            needsSync_ = true;
            // Normally the data set's currentChanged comes first; this covers resets
            // without one (closing).
            QMetaObject::invokeMethod(this, [this] {
                if (needsSync_) {
                    needsSync_ = false;
                    afterModelRebuilt(false);
                }
            }, Qt::QueuedConnection);
        }
        return;
    }
    afterModelRebuilt(true);
}

void DataGrid::afterModelRebuilt(bool moveDataset)
{
    view_->setRootIsDecorated(!model_->groupFields().isEmpty());
    for (const QString &path : std::as_const(expandedBeforeReset_)) {
        const QModelIndex g = model_->indexOfGroupPath(path);
        if (g.isValid())
            view_->expand(g);
    }
    expandedBeforeReset_.clear();
    syncFromDataset(moveDataset);
    updateFilterBox();
}

// --- current row -------------------------------------------------------------------------

void DataGrid::syncFromDataset(bool moveDataset)
{
    Dataset *ds = dataset();
    if (!ds)
        return;
    int row = ds->recNo();
    QModelIndex index = model_->indexOfSourceRow(row, firstShownColumn());
    if (!index.isValid() && moveDataset) {
        // The grid's filter hid the current row: the first shown row becomes current.
        row = model_->rowAtPosition(0);
        index = model_->indexOfSourceRow(row, firstShownColumn());
    }
    if (!index.isValid())
        return;
    syncing_ = true;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        view_->expand(p);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    syncing_ = false;
    if (moveDataset && ds->recNo() != row) {
        syncing_ = true;
        ds->setRecNo(row);
        syncing_ = false;
    }
    emit currentRowChanged(row);
}

void DataGrid::onViewCurrentChanged(const QModelIndex &current)
{
    if (syncing_)
        return;
    const int row = model_->sourceRow(current);
    if (row < 0)
        return;
    Dataset *ds = dataset();
    if (ds && ds->recNo() != row) {
        syncing_ = true;
        ds->setRecNo(row);
        syncing_ = false;
    }
    emit currentRowChanged(row);
}

void DataGrid::onDatasetCurrentChanged(int row)
{
    if (syncing_ || model_->inSourceReset())
        return;
    if (needsSync_) {
        needsSync_ = false;
        afterModelRebuilt(false);
        return;
    }
    if (model_->sourceRow(view_->currentIndex()) == row)
        return;
    const QModelIndex index = model_->indexOfSourceRow(row, firstShownColumn());
    if (!index.isValid())
        return;  // hidden by the grid's filter: the grid keeps its row
    syncing_ = true;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        view_->expand(p);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    syncing_ = false;
    emit currentRowChanged(row);
}

int DataGrid::currentRow() const
{
    return model_->sourceRow(view_->currentIndex());
}

// --- filter -------------------------------------------------------------------------------

void DataGrid::setFilterRowVisible(bool visible)
{
    if (visible == filterRowVisible_)
        return;
    filterRowVisible_ = visible;
    header_->setFilterRowVisible(visible);
    view_->relayout();
    emit filterRowVisibleChanged(visible);
}

void DataGrid::setFilterBoxMode(FilterBoxMode mode)
{
    filterBoxMode_ = mode;
    updateFilterBox();
}

bool DataGrid::isFilterBoxShown() const
{
    switch (filterBoxMode_) {
    case FilterBoxMode::Always: return true;
    case FilterBoxMode::Never: return false;
    default: return model_->hasFilter();
    }
}

void DataGrid::updateFilterBox()
{
    const QString text = model_->filterDescription();
    filterBoxText_->setText(text.isEmpty() ? QStringLiteral("(no filter)") : text);
    filterBox_->setVisible(isFilterBoxShown());
}

void DataGrid::setColumnFilter(const QString &field, const QString &text)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    header_->setEditorText(logical, text);
    model_->setColumnFilter(model_->fieldOf(logical), text);
}

QString DataGrid::columnFilter(const QString &field) const
{
    return model_->columnFilter(field);
}

void DataGrid::clearFilter()
{
    header_->clearEditors();
    model_->clearFilters();
}

QString DataGrid::filterText() const
{
    return model_->filterDescription();
}

// --- sorting ------------------------------------------------------------------------------

void DataGrid::sortByColumn(const QString &field, bool add)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    const QString name = model_->fieldOf(logical);
    QList<GridModel::SortField> fields = model_->sortFields();
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const GridModel::SortField &s) { return s.field.compare(name, Qt::CaseInsensitive) == 0; });
    const bool found = it != fields.end();
    const Qt::SortOrder order =
        found && it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (add) {
        if (found)
            it->order = order;
        else
            fields.append({name, Qt::AscendingOrder});
    } else {
        fields = {{name, order}};
    }
    model_->setSortFields(fields);
}

void DataGrid::setSortFields(const QList<GridModel::SortField> &fields)
{
    QList<GridModel::SortField> known;
    for (const GridModel::SortField &s : fields)
        if (logicalOf(s.field) >= 0)
            known.append({model_->fieldOf(logicalOf(s.field)), s.order});
    model_->setSortFields(known);
}

QList<GridModel::SortField> DataGrid::sortFields() const
{
    return model_->sortFields();
}

void DataGrid::clearSorting()
{
    model_->setSortFields({});
}

// --- grouping ------------------------------------------------------------------------------

void DataGrid::setGroupHeaderVisible(bool visible)
{
    if (visible == groupHeaderVisible_)
        return;
    groupHeaderVisible_ = visible;
    groupBox_->setVisible(visible);
    emit groupHeaderVisibleChanged(visible);
}

void DataGrid::groupByField(const QString &field, int position)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    const QString name = model_->fieldOf(logical);
    QStringList fields = model_->groupFields();
    for (int i = fields.size() - 1; i >= 0; --i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0) {
            if (position > i)
                --position;
            fields.removeAt(i);
        }
    if (position < 0 || position > fields.size())
        position = fields.size();
    fields.insert(position, name);
    model_->setGroupFields(fields);
}

void DataGrid::ungroupField(const QString &field)
{
    QStringList fields = model_->groupFields();
    fields.removeIf([&](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    model_->setGroupFields(fields);
}

void DataGrid::setGroupFields(const QStringList &fields)
{
    QStringList known;
    for (const QString &f : fields)
        if (logicalOf(f) >= 0 && !known.contains(model_->fieldOf(logicalOf(f))))
            known << model_->fieldOf(logicalOf(f));
    model_->setGroupFields(known);
}

QStringList DataGrid::groupFields() const
{
    return model_->groupFields();
}

void DataGrid::clearGrouping()
{
    model_->setGroupFields({});
}

void DataGrid::expandAllGroups()
{
    view_->expandAll();
}

void DataGrid::collapseAllGroups()
{
    view_->collapseAll();
}

// --- columns -------------------------------------------------------------------------------

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    header_->setSectionHidden(logical, !visible);
    header_->positionEditors();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int logical = logicalOf(field);
    return logical >= 0 && !header_->isSectionHidden(logical);
}

QStringList DataGrid::columnOrder() const
{
    QStringList out;
    for (int visual = 0; visual < header_->count(); ++visual)
        out << model_->fieldOf(header_->logicalIndex(visual));
    return out;
}

void DataGrid::moveColumn(const QString &field, int position)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    header_->moveSection(header_->visualIndex(logical), std::clamp(position, 0, header_->count() - 1));
}

void DataGrid::setColumnWidth(const QString &field, int width)
{
    const int logical = logicalOf(field);
    if (logical >= 0 && width > 0)
        header_->resizeSection(logical, width);
}

int DataGrid::columnWidth(const QString &field) const
{
    const int logical = logicalOf(field);
    return logical >= 0 ? header_->sectionSize(logical) : 0;
}

// --- rows and selection --------------------------------------------------------------------

void DataGrid::setMultiSelect(bool multi)
{
    multiSelect_ = multi;
    view_->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int DataGrid::visibleRowCount() const
{
    return model_->filteredRowCount();
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    QSet<int> seen;
    const QItemSelection selection = view_->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int row = model_->sourceRow(model_->index(r, 0, range.parent()));
            if (row >= 0 && !seen.contains(row)) {
                seen.insert(row);
                rows << row;
            }
        }
    }
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return model_->displayPosition(a) > model_->displayPosition(b); });
    return rows;
}

QList<Dataset::Bookmark> DataGrid::selectedBookmarks() const
{
    QList<Dataset::Bookmark> marks;
    if (Dataset *ds = dataset())
        for (int row : selectedRows())
            marks << ds->bookmarkAt(row);
    return marks;
}

void DataGrid::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = model_->indexOfSourceRow(row);
        if (index.isValid())
            selection.select(index, index);
    }
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool DataGrid::stepCurrentRow(int delta)
{
    QModelIndex index = view_->currentIndex();
    if (!index.isValid())
        return false;
    do {
        index = delta < 0 ? view_->indexAbove(index) : view_->indexBelow(index);
    } while (index.isValid() && model_->sourceRow(index) < 0);
    if (!index.isValid())
        return false;
    view_->setCurrentIndex(index.siblingAtColumn(view_->currentIndex().column()));
    return true;
}

void DataGrid::selectCurrentRow()
{
    const QModelIndex current = view_->currentIndex();
    if (current.isValid() && model_->sourceRow(current) >= 0)
        view_->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DataGrid::selectAll()
{
    view_->selectAll();
}

// --- editing -------------------------------------------------------------------------------

void DataGrid::setEditable(bool editable)
{
    if (!editable)
        view_->commitOpenEditor();
    editable_ = editable;
    if (source_)
        source_->setEditable(editable);
    view_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

// --- menus -------------------------------------------------------------------------------

void DataGrid::showHeaderMenu(const QPoint &pos)
{
    const int logical = header_->logicalIndexAt(pos);
    const QString field = model_->fieldOf(logical);
    QMenu menu(this);
    if (!field.isEmpty()) {
        menu.addAction(QStringLiteral("Sort Ascending"), this, [this, field] {
            setSortFields({{field, Qt::AscendingOrder}});
        });
        menu.addAction(QStringLiteral("Sort Descending"), this, [this, field] {
            setSortFields({{field, Qt::DescendingOrder}});
        });
    }
    menu.addAction(QStringLiteral("Clear Sorting"), this, &DataGrid::clearSorting);
    menu.addSeparator();
    if (!field.isEmpty()) {
        if (model_->groupFields().contains(field, Qt::CaseInsensitive))
            menu.addAction(QStringLiteral("Remove from Grouping"), this, [this, field] { ungroupField(field); });
        else
            menu.addAction(QStringLiteral("Group by This Column"), this, [this, field] { groupByField(field); });
    }
    QAction *groupBox = menu.addAction(QStringLiteral("Show Group Header"), this, [this](bool on) { setGroupHeaderVisible(on); });
    groupBox->setCheckable(true);
    groupBox->setChecked(groupHeaderVisible_);
    menu.addAction(QStringLiteral("Clear Grouping"), this, &DataGrid::clearGrouping);
    menu.addSeparator();
    if (!field.isEmpty())
        menu.addAction(QStringLiteral("Hide This Column"), this, [this, field] { setColumnVisible(field, false); });
    QMenu *columns = menu.addMenu(QStringLiteral("Columns"));
    for (const QString &f : columnOrder()) {
        QAction *a = columns->addAction(captionOf(f), this, [this, f](bool on) { setColumnVisible(f, on); });
        a->setCheckable(true);
        a->setChecked(isColumnVisible(f));
    }
    menu.addSeparator();
    QAction *row = menu.addAction(QStringLiteral("Filter Row"), this, [this](bool on) { setFilterRowVisible(on); });
    row->setCheckable(true);
    row->setChecked(filterRowVisible_);
    QAction *box = menu.addAction(QStringLiteral("Filter Query"), this, [this](bool on) { setFilterBoxAlwaysShown(on); });
    box->setCheckable(true);
    box->setChecked(isFilterBoxAlwaysShown());
    menu.addAction(QStringLiteral("Clear Filter"), this, &DataGrid::clearFilter);
    menu.exec(header_->mapToGlobal(pos));
}

void DataGrid::showRowMenu(const QPoint &pos)
{
    const QModelIndex index = view_->indexAt(pos);
    const int row = model_->sourceRow(index);
    if (row >= 0 && !view_->selectionModel()->isSelected(index))
        view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (row >= 0)
        view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    emit rowContextMenuRequested(row, index.isValid() ? model_->fieldOf(index.column()) : QString(),
                                 view_->viewport()->mapToGlobal(pos));
}

// --- layout --------------------------------------------------------------------------------

QJsonObject DataGrid::layoutObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kLayoutFormat));
    o.insert(QStringLiteral("version"), kLayoutVersion);
    QJsonArray columns;
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int logical = header_->logicalIndex(visual);
        QJsonObject c;
        c.insert(QStringLiteral("field"), model_->fieldOf(logical));
        c.insert(QStringLiteral("visible"), !header_->isSectionHidden(logical));
        c.insert(QStringLiteral("width"), header_->sectionSize(logical));
        columns.append(c);
    }
    o.insert(QStringLiteral("columns"), columns);
    QJsonArray sort;
    for (const GridModel::SortField &s : model_->sortFields()) {
        QJsonObject e;
        e.insert(QStringLiteral("field"), s.field);
        e.insert(QStringLiteral("descending"), s.order == Qt::DescendingOrder);
        sort.append(e);
    }
    o.insert(QStringLiteral("sort"), sort);
    o.insert(QStringLiteral("groups"), QJsonArray::fromStringList(model_->groupFields()));
    o.insert(QStringLiteral("filterRow"), filterRowVisible_);
    o.insert(QStringLiteral("filterBox"), filterBoxModeName(filterBoxMode_));
    o.insert(QStringLiteral("groupHeader"), groupHeaderVisible_);
    return o;
}

QByteArray DataGrid::saveLayout() const
{
    QJsonObject o = layoutObject();
    if (header_->count() == 0 && !pendingLayout_.isEmpty())
        o = pendingLayout_;  // nothing shown yet: keep what was restored
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

namespace {

// Checks every part of a layout before anything is applied.
bool validLayout(const QJsonObject &o)
{
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kLayoutFormat)
        || o.value(QStringLiteral("version")).toInt(-1) != kLayoutVersion)
        return false;
    const QJsonValue columns = o.value(QStringLiteral("columns"));
    if (!columns.isArray())
        return false;
    for (const QJsonValue &c : columns.toArray()) {
        const QJsonObject e = c.toObject();
        if (!c.isObject() || !e.value(QStringLiteral("field")).isString() || !e.value(QStringLiteral("visible")).isBool()
            || !e.value(QStringLiteral("width")).isDouble())
            return false;
    }
    const QJsonValue sort = o.value(QStringLiteral("sort"));
    if (!sort.isArray())
        return false;
    for (const QJsonValue &s : sort.toArray())
        if (!s.isObject() || !s.toObject().value(QStringLiteral("field")).isString()
            || !s.toObject().value(QStringLiteral("descending")).isBool())
            return false;
    const QJsonValue groups = o.value(QStringLiteral("groups"));
    if (!groups.isArray())
        return false;
    for (const QJsonValue &g : groups.toArray())
        if (!g.isString())
            return false;
    const QString box = o.value(QStringLiteral("filterBox")).toString();
    return o.value(QStringLiteral("filterRow")).isBool() && o.value(QStringLiteral("groupHeader")).isBool()
           && (box == QLatin1String("filtered") || box == QLatin1String("always") || box == QLatin1String("never"));
}

}  // namespace

bool DataGrid::restoreLayout(const QByteArray &layout)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(layout, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !validLayout(doc.object()))
        return false;
    if (header_->count() == 0)
        pendingLayout_ = doc.object();  // applied when the data set brings its columns
    else
        applyLayout(doc.object());
    return true;
}

bool DataGrid::applyLayout(const QJsonObject &o)
{
    const QJsonValue columnsValue = o.value(QStringLiteral("columns"));
    if (columnsValue.isArray()) {
        QSet<int> named;
        int position = 0;
        for (const QJsonValue &c : columnsValue.toArray()) {
            const QJsonObject e = c.toObject();
            const int logical = logicalOf(e.value(QStringLiteral("field")).toString());
            if (logical < 0 || named.contains(logical))
                continue;
            named.insert(logical);
            header_->moveSection(header_->visualIndex(logical), position++);
            header_->setSectionHidden(logical, !e.value(QStringLiteral("visible")).toBool());
            const int width = e.value(QStringLiteral("width")).toInt();
            if (width > 0)
                header_->resizeSection(logical, std::clamp(width, 8, 4000));
        }
        bool anyShown = false;
        for (int logical = 0; logical < header_->count(); ++logical) {
            if (!named.contains(logical))
                header_->setSectionHidden(logical, false);
            anyShown = anyShown || !header_->isSectionHidden(logical);
        }
        // A grid without a shown column leaves no heading to bring one back.
        if (!anyShown)
            for (int logical = 0; logical < header_->count(); ++logical)
                header_->setSectionHidden(logical, false);
        header_->positionEditors();
    }
    if (o.contains(QStringLiteral("sort"))) {
        QList<GridModel::SortField> sort;
        for (const QJsonValue &s : o.value(QStringLiteral("sort")).toArray())
            sort.append({s.toObject().value(QStringLiteral("field")).toString(),
                         s.toObject().value(QStringLiteral("descending")).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder});
        setSortFields(sort);
    }
    if (o.contains(QStringLiteral("groups"))) {
        QStringList groups;
        for (const QJsonValue &g : o.value(QStringLiteral("groups")).toArray())
            groups << g.toString();
        setGroupFields(groups);
    }
    if (o.contains(QStringLiteral("filterRow")))
        setFilterRowVisible(o.value(QStringLiteral("filterRow")).toBool());
    if (o.contains(QStringLiteral("filterBox"))) {
        const QString box = o.value(QStringLiteral("filterBox")).toString();
        setFilterBoxMode(box == QLatin1String("always")  ? FilterBoxMode::Always
                         : box == QLatin1String("never") ? FilterBoxMode::Never
                                                         : FilterBoxMode::WhenFiltered);
    }
    if (o.contains(QStringLiteral("groupHeader")))
        setGroupHeaderVisible(o.value(QStringLiteral("groupHeader")).toBool());
    return true;
}

}  // namespace calvora
