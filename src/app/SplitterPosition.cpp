#include "SplitterPosition.h"

#include <QEvent>
#include <QSplitter>

namespace calvora {

SplitterPosition::SplitterPosition(QSplitter *splitter, std::function<int(int, int)> clamp)
    : QObject(splitter), splitter_(splitter), clamp_(std::move(clamp))
{
    // The first pane keeps its size when the window grows or shrinks.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->installEventFilter(this);
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos) {
        if (applying_)
            return;
        // A drag stops at the bounds.
        chosen_ = clamp_(pos, extent());
        if (*chosen_ != pos)
            apply();
    });
}

void SplitterPosition::setPreferred(std::function<int()> preferred)
{
    preferred_ = std::move(preferred);
    apply();
}

void SplitterPosition::setPosition(std::optional<int> position)
{
    chosen_ = position;
    apply();
}

int SplitterPosition::position() const
{
    if (chosen_)
        return *chosen_;
    return preferred_ ? preferred_() : 0;
}

int SplitterPosition::extent() const
{
    return splitter_->orientation() == Qt::Horizontal ? splitter_->width() : splitter_->height();
}

void SplitterPosition::apply()
{
    const int total = extent();
    if (total <= 0)
        return;
    // Shown within the bounds of the splitter's present size; the position itself is
    // kept as it was set, for the next size.
    const int shown = qMax(0, qMin(position(), total - splitter_->handleWidth()));
    applying_ = true;
    splitter_->setSizes({shown, qMax(0, total - shown - splitter_->handleWidth())});
    applying_ = false;
}

bool SplitterPosition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == splitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        apply();
    return QObject::eventFilter(watched, event);
}

}  // namespace calvora
