#pragma once

#include <QObject>
#include <functional>

class QSplitter;

namespace calvora {

// Keeps the first pane of a two-pane splitter at a position in pixels. The position is
// the one value that counts: it is applied whenever the splitter gets a new size (a
// hidden page is laid out only when it is shown, and QSplitter would otherwise share
// out the difference in proportion), changed only by a drag, and read back as it was
// set, so a layout that is loaded and saved again stays the same.
class SplitterPosition : public QObject {
    Q_OBJECT
public:
    // `clamp(position, extent)` gives where a drag may stop for the splitter's extent
    // (width or height along its orientation).
    SplitterPosition(QSplitter *splitter, std::function<int(int, int)> clamp);

    void setPosition(int position);
    int position() const { return position_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    int extent() const;

    QSplitter *splitter_;
    std::function<int(int, int)> clamp_;
    int position_ = 0;
    bool applying_ = false;
};

}  // namespace calvora
