/*
 * Shows a fixed number of status entries, each with the caption and icon held by a StatusIconList,
 * and edits them by double-click and "Remove". setStatusList binds the list, the chooser and the
 * optional status table, and it redraws every row; the list's entryChanged then keeps each row
 * current. Every edit goes through changed(), which rebuilds the table and emits
 * statusListChanged. load, saved and store track the icon keys, so an unchanged list writes back
 * exactly the keys that were read.
 */
#include "StatusSettingsPage.h"

#include "settings/Settings.h"
#include "presentation/StatusIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvora {

namespace {

// The caption is also the accessible name, so screen readers announce the text the label shows.
QLabel *label(const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setAccessibleName(caption);
    return l;
}

QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAccessibleName(caption);
    b->setMinimumWidth(90);
    return b;
}

}  // namespace

StatusSettingsPage::StatusSettingsPage(QWidget *parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("statusSettingsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *heading = label(tr("Status Settings for field <checkedout>"), this);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    layout->addWidget(label(tr("Double-Click on item to change icon"), this));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("statusList"));
    list_->setAccessibleName(tr("Status List"));
    list_->setIconSize(QSize(kStatusIconSize, kStatusIconSize));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    // Each row stores its entry number under Qt::UserRole, which double-click and Remove read
    // back. Text and icon stay empty until showEntry fills them.
    for (int i = 0; i < kStatusEntries; ++i) {
        auto *item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, i);
    }
    // All ten entries show without scrolling.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list_->setMaximumWidth(420);
    layout->addWidget(list_);

    auto *buttons = new QHBoxLayout;
    remove_ = button(tr("Remove"), this);
    help_ = button(tr("Help"), this);
    buttons->addWidget(remove_);
    buttons->addWidget(help_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { changeIcon(item->data(Qt::UserRole).toInt()); });
    connect(remove_, &QPushButton::clicked, this, &StatusSettingsPage::removeSelected);
    connect(help_, &QPushButton::clicked, this, &StatusSettingsPage::helpRequested);
}

void StatusSettingsPage::setStatusList(StatusIconList *list, IconChooser *chooser, Dataset *statusTable)
{
    // The old list's connection is dropped first; otherwise its entryChanged would keep redrawing
    // rows from a list no longer shown.
    disconnect(entryConnection_);
    statusList_ = list;
    chooser_ = chooser;
    statusTable_ = statusTable;
    if (statusList_)
        entryConnection_ = connect(statusList_, &StatusIconList::entryChanged, this, [this](int entry) { showEntry(entry); });
    // With a null list, every row is cleared to no caption and no icon.
    for (int i = 0; i < kStatusEntries; ++i)
        showEntry(i);
}

void StatusSettingsPage::showEntry(int entry)
{
    // item() returns null for a number outside the rows, so such an entryChanged is ignored.
    QListWidgetItem *item = list_->item(entry);
    if (!item)
        return;
    const QString caption = statusList_ ? statusList_->caption(entry) : QString();
    item->setText(caption);
    item->setIcon(statusList_ ? QIcon(QPixmap::fromImage(statusList_->image(entry))) : QIcon());
    // An entry without a caption (entry 0 before loading) is still named for screen readers.
    item->setData(Qt::AccessibleTextRole, caption.isEmpty() ? QStringLiteral("#%1").arg(entry) : caption);
}

void StatusSettingsPage::changed()
{
    // statusList_ is not checked here because both callers return early when it is null.
    if (statusTable_)
        RebuildStatusTable(*statusList_, *statusTable_);
    emit statusListChanged();
}

void StatusSettingsPage::changeIcon(int entry)
{
    // Nothing happens without a list or a chooser, or for an entry outside 0 to kStatusEntries-1.
    // A cancelled chooser (an empty optional) also leaves the entry untouched.
    if (!statusList_ || !chooser_ || entry < 0 || entry >= kStatusEntries)
        return;
    const std::optional<IconChoice> choice = chooser_->chooseIcon(entry);
    if (!choice)
        return;
    // A file that is not an image changes nothing.
    if (!statusList_->SetStatusIcon(entry, choice->description, choice->path))
        return;
    changed();
}

void StatusSettingsPage::removeSelected()
{
    QListWidgetItem *item = list_->currentItem();
    // A current item is needed and it must also be selected, because Qt can keep a current item
    // with nothing selected.
    if (!statusList_ || !item || !item->isSelected())
        return;
    const int entry = item->data(Qt::UserRole).toInt();
    // Entry 4, for example, gets the blank icon file and the caption "#4".
    statusList_->SetStatusIcon(entry, QString(), QLatin1String(kBlankIconPath));
    statusList_->setCaption(entry, QStringLiteral("#%1").arg(entry));
    changed();
}

void StatusSettingsPage::load(const Settings &settings)
{
    loadedKeys_ = settings.icons;
}

void StatusSettingsPage::saved()
{
    if (!statusList_)
        return;
    // The keys just written become the baseline for the next store() while the list is unchanged.
    loadedKeys_ = statusList_->iconKeys();
    statusList_->clearIconsChanged();
}

void StatusSettingsPage::store(Settings &settings) const
{
    // Without a list, or with an unchanged one, the keys kept by load() or saved() are written
    // back and iconListChanged is left as the caller set it. Only a changed list sets it to true.
    if (!statusList_ || !statusList_->iconsChanged()) {
        settings.icons = loadedKeys_;
        return;
    }
    settings.icons = statusList_->iconKeys();
    settings.iconListChanged = true;
}

}  // namespace calvora
