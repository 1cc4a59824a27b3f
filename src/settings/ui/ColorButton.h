#pragma once

#include <QToolButton>

namespace calvora {

// A colour picker: a button showing a colour swatch that opens QColorDialog. The colour
// is the settings file's integer (red in the lowest byte, then green, then blue); a
// value the user did not change is kept exactly as set, high byte included.
class ColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget *parent = nullptr);

    int colorValue() const { return value_; }
    void setColorValue(int value);

    static QColor toColor(int value);
    static int fromColor(const QColor &color);

signals:
    void colorValueChanged(int value);

private:
    void choose();
    void updateSwatch();

    int value_ = 0;
};

} // namespace calvora
