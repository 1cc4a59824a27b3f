/*
 * A group box that shows a laid-out label as a picture and a line of its figures below, with a
 * refresh button. A click on the button is only passed on as refreshRequested. The owner is
 * expected to answer with showLabel or showMessage. These two replace each other's content, and
 * image_, figuresText and messageText report what is shown now.
 */
#include "presentation/ui/LabelPreview.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvora {

namespace {

constexpr int kPreviewHeight = 90;  // the tape's width on screen, in pixels

}  // namespace

LabelPreview::LabelPreview(QWidget *parent) : QGroupBox(QCoreApplication::translate("LabelPreview", "Label Preview"), parent)
{
    auto *layout = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("LabelPreviewPicture"));
    picture_->setMinimumHeight(kPreviewHeight + 8);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(picture_);
    auto *bottom = new QHBoxLayout;
    figures_ = new QLabel(this);
    figures_->setObjectName(QStringLiteral("LabelPreviewFigures"));
    figures_->setWordWrap(true);
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refresh_ = new QPushButton(QCoreApplication::translate("LabelPreview", "Refresh Preview"), this);
    bottom->addWidget(figures_, 1);
    bottom->addWidget(refresh_, 0, Qt::AlignTop);
    layout->addLayout(bottom);
    // The signal is forwarded as it is; this widget does not lay out or render anything itself.
    connect(refresh_, &QPushButton::clicked, this, &LabelPreview::refreshRequested);
}

void LabelPreview::showLabel(const labels::LaidOutLabel &label, const QString &note)
{
    image_ = labels::RenderLabelImage(label);
    // The tape drawn kPreviewHeight pixels wide, with a frame where the label ends.
    const QSize page = image_.size();
    // The image is scaled to a fixed height. For example, a 1000 x 180 image gives a scale of 0.5
    // and a 502 x 92 pixmap. The max with 1 keeps an empty image from dividing by zero.
    const double scale = double(kPreviewHeight) / std::max(page.height(), 1);
    // The extra 2 pixels leave room for a one-pixel frame on each side.
    QPixmap shown(QSize(int(page.width() * scale) + 2, kPreviewHeight + 2));
    shown.fill(Qt::transparent);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(1, 1, page.width() * scale, kPreviewHeight), image_);
    painter.setPen(Qt::gray);
    // The half-pixel offset puts the one-pixel pen on pixel centres, so the frame is drawn sharp.
    painter.drawRect(QRectF(0.5, 0.5, page.width() * scale + 1, kPreviewHeight + 1));
    painter.end();
    // Setting a pixmap replaces any message text the label was showing.
    picture_->setPixmap(shown);
    const labels::LabelFigures &f = label.figures;
    QStringList ys;
    // Only the first lineCount baselines are listed, joined by commas.
    for (int k = 0; k < f.lineCount; ++k)
        ys << QString::number(f.y[k]);
    figures_->setText(QStringLiteral("%1 mm tape at %2 dpi (%3 dots), %4 line(s) at %5 pt, pitch %6, y %7; "
                                     "page %8 x %9 mm. %10")
                          .arg(f.tapeWidthMM)
                          .arg(f.dpi)
                          .arg(f.tapeDots)
                          .arg(f.lineCount)
                          .arg(f.fontPoints)
                          .arg(f.pitch)
                          .arg(ys.join(QLatin1Char(',')))
                          .arg(f.paperLengthTenths / 10.0)
                          .arg(f.paperWidthTenths / 10.0)
                          .arg(note));
}

void LabelPreview::showMessage(const QString &text)
{
    image_ = QImage();
    // The pixmap is cleared first, so messageText, which tests for a null pixmap, returns this
    // text.
    picture_->setPixmap(QPixmap());
    picture_->setText(text);
    figures_->clear();
}

QString LabelPreview::figuresText() const
{
    return figures_->text();
}

QString LabelPreview::messageText() const
{
    return picture_->pixmap().isNull() ? picture_->text() : QString();
}

}  // namespace calvora
