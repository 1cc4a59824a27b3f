#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QSplitter;

namespace calvora {

// Keeps the first pane of a two-pane splitter at a position in pixels. The position is
// the one value that counts: it is applied whenever the splitter gets a new size (a
// hidden page is laid out only when it is shown, and QSplitter would otherwise share
// out the difference in proportion), changed only by a drag, and read back as it was
// set, so a layout that is loaded and saved again stays the same. Until a position is
// set or dragged, the splitter sits at its preferred position, asked for again at each
// new size (it follows the page's content).
class SplitterPosition : public QObject {
    Q_OBJECT
public:
    // `clamp(position, extent)` gives where a drag may stop for the splitter's extent
    // (width or height along its orientation).
    SplitterPosition(QSplitter *splitter, std::function<int(int, int)> clamp);

    // Where the splitter sits while no position is chosen (none: at 0).
    void setPreferred(std::function<int()> preferred);
    // A stored position, kept from now on; nullopt goes back to the preferred one.
    void setPosition(std::optional<int> position);
    // The position shown: the chosen one, else the preferred one.
    int position() const;
    // The position set or dragged; nullopt while the preferred one is used.
    std::optional<int> chosenPosition() const { return chosen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    int extent() const;

    QSplitter *splitter_;
    std::function<int(int, int)> clamp_;
    std::function<int()> preferred_;
    std::optional<int> chosen_;
    bool applying_ = false;
};

}  // namespace calvora
