#pragma once

#include <QTreeView>
#include <optional>

namespace calvora::layouts {

// The two-column tree view under the gage and calibration editors: captions on the
// left, values on the right, one row per property. Open in-place editors can be
// committed or dropped from outside (moving to another gage, saving). The view has no
// header, so the line between captions and values is drawn over the whole height and
// dragged in the rows themselves. Until a width is set or dragged, the caption column
// fits the longest caption (leaving the values at least kMinimumValueWidth).
class PropertyView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kMinimumValueWidth = 100;

    explicit PropertyView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    void commitOpenEditor();
    void cancelOpenEditor();

    // A stored width, kept from now on; nullopt fits the captions again.
    void setCaptionWidth(std::optional<int> width);
    int captionWidth() const;
    // The width set or dragged; nullopt while the column fits the captions.
    std::optional<int> chosenCaptionWidth() const { return chosenWidth_; }

signals:
    // A right-button release over a row (the row is made current first).
    void rightReleased(const QModelIndex &index, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onDivider(int x) const;
    void fitCaptions();

    bool draggingDivider_ = false;
    std::optional<int> chosenWidth_;
};

}  // namespace calvora::layouts
