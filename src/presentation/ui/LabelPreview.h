#pragma once
// The label preview of the "Settings - Labels" page: the label of the current gage as
// it would print, drawn at the printer's resolution and scaled to fit, with its figures
// underneath. It only shows what it is given; the label commands compose it.

#include <QGroupBox>
#include <QImage>
#include <optional>

#include "presentation/LabelPainting.h"

class QLabel;
class QPushButton;

namespace calvora {

class LabelPreview : public QGroupBox {
    Q_OBJECT
public:
    explicit LabelPreview(QWidget *parent = nullptr);

    // Shows `label` with a line of figures and `note` (where the figures come from).
    void showLabel(const labels::LaidOutLabel &label, const QString &note);
    // Shows a message instead of a label (nothing to print, or why it cannot be laid out).
    void showMessage(const QString &text);

    QPushButton *refreshButton() const { return refresh_; }
    // What is shown now: the rendered label (null when a message is shown) and the texts.
    QImage image() const { return image_; }
    QString figuresText() const;
    QString messageText() const;

signals:
    void refreshRequested();

private:
    QLabel *picture_;
    QLabel *figures_;
    QPushButton *refresh_;
    QImage image_;
};

}  // namespace calvora
