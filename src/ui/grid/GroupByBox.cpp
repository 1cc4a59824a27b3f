/*
 * Runs the group-by strip. The constructor sets up a panel that accepts drops and shows the hint.
 * showGroups rebuilds every child widget from a list of groups, and each chip emits
 * ungroupRequested when clicked. Drag events accept only grid column headings, and a drop emits
 * the field with a level counted from the chips' positions.
 */
#include "ui/grid/GroupByBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>

namespace calvora {

GroupByBox::GroupByBox(QWidget *parent) : QFrame(parent)
{
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setSpacing(4);
    // An empty list puts the drag hint in place from the start.
    showGroups({});
}

void GroupByBox::showGroups(const QList<Group> &groups)
{
    // Deleting each item's widget removes old chips, separators and the hint. Spacer items have no
    // widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (groups.isEmpty()) {
        auto *hint = new QLabel(tr("Drag a column header here to group by that column"), this);
        hint->setForegroundRole(QPalette::BrightText);
        layout_->addWidget(hint);
    }
    for (int i = 0; i < groups.size(); ++i) {
        if (i > 0)
            layout_->addWidget(new QLabel(QStringLiteral("\u203a"), this));
        auto *chip = new QToolButton(this);
        chip->setText(groups[i].caption + QStringLiteral("  \u2715"));
        chip->setToolTip(tr("Click to remove this grouping"));
        chip->setAutoRaise(false);
        // The field is copied into the lambda, so each chip reports its own group after the list
        // argument is gone.
        const QString field = groups[i].field;
        connect(chip, &QToolButton::clicked, this, [this, field] { emit ungroupRequested(field); });
        layout_->addWidget(chip);
    }
    // The trailing stretch keeps the chips packed to the left.
    layout_->addStretch(1);
}

void GroupByBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kGridColumnMime)))
        event->acceptProposedAction();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kGridColumnMime)))
        event->acceptProposedAction();
}

void GroupByBox::dropEvent(QDropEvent *event)
{
    const QString field = QString::fromUtf8(event->mimeData()->data(QLatin1String(kGridColumnMime)));
    // The drop position among the chips gives the group level.
    int position = 0;
    // Only direct QToolButton children are counted, which are the chips, since the separators and
    // hint are labels. For example, with chips A and B, a drop right of A's centre but left of B's
    // gives position 1.
    for (auto *chip : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (chip->geometry().center().x() < event->position().x())
            ++position;
    emit groupRequested(field, position);
    event->acceptProposedAction();
}

}  // namespace calvora
