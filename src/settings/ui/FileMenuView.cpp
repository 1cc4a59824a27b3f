/*
 * Builds the File menu shell: a fixed-width list of captions on the left and a stacked widget of
 * pages on the right. Page items (the seven settings items, Security and the hidden Blank) each
 * own one stack page in pageOf_. Each starts as a placeholder that setPage or setSecurityPage
 * swaps in through replacePage. The other items only emit signals from showItem. current_ records
 * the page shown, and the list's current row is kept in step with it under a signal blocker, so
 * the selection never rests on a command item.
 */
#include "settings/ui/FileMenuView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace calvora {

namespace {

constexpr const char *kItemCaptions[] = {
    "Settings - Database", "Settings - Calibration", "Settings - Reports", "Settings - Tables",
    "Settings - Status",   "Settings - Labels",      "Settings - Other",   "Out of Tolerance", "Audit Trail", "Calvora Help",
    "Report Help",         "About",                  "Security",           "Import…",
    "Scripts",             "Exit Calvora",           "Blank",
};
// Captions are indexed by Item, so this table must follow the enum order exactly.
static_assert(std::size(kItemCaptions) == FileMenuView::ItemCount);

bool isPageItem(int item)
{
    // Relies on the enum order: every item up to SettingsOther is a settings page.
    return item <= FileMenuView::SettingsOther || item == FileMenuView::Security || item == FileMenuView::Blank;
}

} // namespace

FileMenuView::FileMenuView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fileMenuView"));

    items_ = new QListWidget(this);
    items_->setObjectName(QStringLiteral("fileMenuItems"));
    items_->setFrameShape(QFrame::NoFrame);
    items_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const char *caption : kItemCaptions)
        items_->addItem(QString::fromUtf8(caption));
    // Blank has no visible row and is reached only through showItem(Blank).
    items_->item(Blank)->setHidden(true);
    // The width comes from the widest caption, the hidden Blank included, plus 64 pixels of
    // margin.
    int widest = 0;
    for (int i = 0; i < ItemCount; ++i)
        widest = std::max(widest, items_->fontMetrics().horizontalAdvance(items_->item(i)->text()));
    items_->setFixedWidth(widest + 64);

    pages_ = new QStackedWidget(this);
    for (int item = 0; item < ItemCount; ++item) {
        if (!isPageItem(item))
            continue;
        // Blank gets a bare widget and the other page items get a titled placeholder. Command
        // items keep a null entry in pageOf_.
        pageOf_[size_t(item)] = item == Blank ? new QWidget : placeholderPage(QString::fromUtf8(kItemCaptions[item]));
        pages_->addWidget(pageOf_[size_t(item)]);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(items_);
    layout->addWidget(pages_, 1);

    // Arrow keys and clicks move between pages; the command items act on a click or
    // Enter only, and the list keeps showing the page that is open.
    connect(items_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A move onto a command row, or to row -1, snaps the list back to the open page under a
        // blocker, so the handler does not run again. For example, arrowing onto About re-selects
        // the current settings row without emitting aboutRequested.
        if (row >= 0 && row != current_ && isPageItem(row))
            showItem(row);
        else if (row != current_) {
            const QSignalBlocker blocker(items_);
            items_->setCurrentRow(current_ == Blank ? -1 : current_);
        }
    });
    const auto activate = [this](QListWidgetItem *item) {
        const int row = items_->row(item);
        // Page rows are already handled by currentRowChanged, so activation acts only on command
        // items and a page is not shown twice.
        if (!isPageItem(row))
            showItem(row);
    };
    connect(items_, &QListWidget::itemClicked, this, activate);
    connect(items_, &QListWidget::itemActivated, this, activate);

    // This runs during construction, so pageShown is emitted before any outside receiver can be
    // connected.
    showItem(SettingsDatabase);
}

FileMenuView::~FileMenuView() = default;

QStringList FileMenuView::itemCaptions()
{
    QStringList list;
    for (const char *caption : kItemCaptions)
        list << QString::fromUtf8(caption);
    return list;
}

QWidget *FileMenuView::placeholderPage(const QString &title)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 12, 18, 12);
    auto *label = new QLabel(title, page);
    label->setObjectName(QStringLiteral("fileMenuPageTitle"));
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

void FileMenuView::setPage(Item item, QWidget *content, bool saveAndClose)
{
    // Only the settings items take content here; Security, Blank, command items and a null content
    // are ignored.
    if (!content || item < 0 || item > SettingsOther)
        return;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fileMenuPage%1").arg(int(item)));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->setSpacing(8);

    auto *title = new QLabel(QString::fromUtf8(kItemCaptions[item]), page);
    title->setObjectName(QStringLiteral("fileMenuPageTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area becomes the content's parent, and widgetResizable stretches the content to
    // the page width.
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    // Both background fills are turned off so the page's own background shows through instead of a
    // filled viewport.
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    // Cleared first, so replacing a page that had a button without one leaves no pointer to the
    // old button, which is deleted with its page.
    saveButtons_[size_t(item)] = nullptr;
    if (saveAndClose) {
        auto *bar = new QHBoxLayout;
        bar->addStretch(1);
        auto *button = new QPushButton(QStringLiteral("Save and Close"), page);
        button->setObjectName(QStringLiteral("saveAndClose"));
        button->setMinimumWidth(120);
        button->setDefault(true);
        // Every page's button feeds the same signal; a receiver tells the pages apart through
        // currentItem.
        connect(button, &QPushButton::clicked, this, &FileMenuView::saveAndCloseRequested);
        bar->addWidget(button);
        layout->addLayout(bar);
        saveButtons_[size_t(item)] = button;
    }
    replacePage(item, page);
}

void FileMenuView::setSecurityPage(QWidget *page)
{
    // Passing the page already in place is ignored, because replacePage would otherwise delete the
    // widget it had just inserted.
    if (page && page != pageOf_[Security])
        replacePage(Security, page);
}

void FileMenuView::replacePage(Item item, QWidget *page)
{
    // The old page is never null for page items, because the constructor gives each of them one.
    QWidget *old = pageOf_[size_t(item)];
    const int index = pages_->indexOf(old);
    // Inserting at the old page's index keeps the stack order. Whether the old page was current
    // must be read before removing it, since removal moves the current index.
    pages_->insertWidget(index, page);
    pageOf_[size_t(item)] = page;
    const bool shown = pages_->currentWidget() == old;
    pages_->removeWidget(old);
    // Deferred deletion lets any event handling still running inside the old page finish first;
    // its child widgets go with it.
    old->deleteLater();
    if (shown)
        pages_->setCurrentWidget(page);
}

void FileMenuView::showItem(int item)
{
    // Command items emit and return without touching current_, the stack or the list selection.
    switch (item) {
    case CalvoraHelp:
        emit calvoraHelpRequested();
        return;
    case ReportHelp:
        emit reportHelpRequested();
        return;
    case About:
        emit aboutRequested();
        return;
    case Scripts:
        emit scriptsRequested();
        return;
    case OutOfTolerance:
        emit outOfToleranceRequested();
        return;
    case AuditTrail:
        emit auditTrailRequested();
        return;
    case ExitCalvora:
        emit exitRequested();
        return;
    case ImportData:
        emit importRequested();
        return;
    default:
        break;
    }
    // Negative and out-of-range values, and any item without a page, are dropped here.
    if (item < 0 || item >= ItemCount || !pageOf_[size_t(item)])
        return;
    current_ = item;
    pages_->setCurrentWidget(pageOf_[size_t(item)]);
    {
        const QSignalBlocker blocker(items_);
        // Blocked so the currentRowChanged handler does not call back into showItem.
        items_->setCurrentRow(item == Blank ? -1 : item);
        // Setting the row to -1 does not by itself clear the selection, so the old highlight would
        // stay without this.
        if (item == Blank)
            items_->clearSelection();
    }
    emit pageShown(item);
}

int FileMenuView::currentItem() const
{
    return current_;
}

QPushButton *FileMenuView::saveAndCloseButton(Item page) const
{
    // Items that setPage never gave a button, including every non-settings item, return null.
    return page >= 0 && page < ItemCount ? saveButtons_[size_t(page)] : nullptr;
}

QListWidgetItem *FileMenuView::listItem(Item item) const
{
    return item >= 0 && item < ItemCount ? items_->item(item) : nullptr;
}

QListWidget *FileMenuView::itemList() const
{
    return items_;
}

} // namespace calvora
