/*
 * Shows picture files in two places. ScaledImage paints an image scaled to its own size with
 * proportions kept and centred, and ReadImageFile loads files for it. PictureViewer is a dialog
 * around one ScaledImage; ShowPicture resolves a column's value to a file, reports a missing or
 * unreadable file through the Prompter, and otherwise runs the viewer. GagePictureBox pairs a
 * ScaledImage with a hidden label laid over it, and ShowEditGagePicture clears the box before
 * showing either the file or that label.
 */
#include "layouts/ui/PictureViews.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "db/Dataset.h"
#include "ui/OkCancelButtons.h"

namespace calvora::layouts {

// --- scaled image ---------------------------------------------------------------------------

ScaledImage::ScaledImage(QWidget *parent) : QWidget(parent)
{
    // The 16 by 16 floor stops a layout from shrinking the widget to nothing; imageRect still
    // guards against a zero size.
    setMinimumSize(16, 16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ScaledImage::setImage(const QImage &image)
{
    image_ = image;
    update();
}

QRect ScaledImage::imageRect() const
{
    // An empty rectangle when there is nothing to draw or no area to draw in.
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return {};
    // A 400x300 image in a 200x200 widget scales to 200x150, and the centring below puts it at
    // (0,25).
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ScaledImage::paintEvent(QPaintEvent *)
{
    // A null image paints nothing, so clear() leaves only the background.
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), image_);
}

QImage ReadImageFile(const QString &path, QString *error)
{
    QImageReader reader(path);
    // Applies the file's orientation metadata, so a rotated photo is read upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // `error` is written only on failure and only when a pointer was given.
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

// --- picture viewer ---------------------------------------------------------------------------

PictureViewer::PictureViewer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SingleImage"));
    setWindowTitle(QCoreApplication::translate("PictureViews", "Image"));
    setAccessibleName(QCoreApplication::translate("PictureViews", "Image"));
    auto *layout = new QVBoxLayout(this);
    image_ = new ScaledImage(this);
    image_->setAccessibleName(QCoreApplication::translate("PictureViews", "Image"));
    layout->addWidget(image_, 1);
    const OkCancelButtons buttons = MakeOkCancelButtons(*this, {.withCancel = false});
    ok_ = buttons.ok;
    layout->addWidget(buttons.box);
    resize(640, 480);
}

bool PictureViewer::loadFile(const QString &path, QString *error)
{
    const QImage image = ReadImageFile(path, error);
    // A null image is set too, so a failed load empties the viewer instead of keeping the previous
    // picture.
    image_->setImage(image);
    return !image.isNull();
}

ShowPictureOutcome ShowPicture(PictureViewer &viewer, const Dataset &dataset, const QString &column,
                               const PathSubstitution &substitution, Prompter &prompter, const DialogRunner &runner)
{
    if (column.isEmpty())
        return ShowPictureOutcome::Nothing;
    const PictureRequest request = ResolvePicture(dataset, column, substitution);
    // The caption is set before the file check, so it changes even when the picture is not found.
    viewer.setWindowTitle(request.caption);
    if (request.file.isEmpty()) {
        // The message shows request.path, because request.file is empty in this case.
        prompter.ShowMessageDialog(QCoreApplication::translate("PictureViews", "File not found"), request.path, 0);
        return ShowPictureOutcome::NotFound;
    }
    QString error;
    if (!viewer.loadFile(request.file, &error)) {
        prompter.ShowMessageDialog(QCoreApplication::translate("PictureViews", "The file is not a picture that can be shown"),
                                   request.path + QStringLiteral("\n") + error, 0);
        return ShowPictureOutcome::NotAnImage;
    }
    // The result is ignored: the viewer has only OK, so any close counts as Shown.
    RunDialog(runner, viewer);
    return ShowPictureOutcome::Shown;
}

// --- Edit Gage picture box ----------------------------------------------------------------

GagePictureBox::GagePictureBox(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QCoreApplication::translate("PictureViews", "Picture"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    image_ = new ScaledImage(this);
    image_->setAccessibleName(QCoreApplication::translate("PictureViews", "Picture"));
    layout->addWidget(image_);
    notFound_ = new QLabel(this);
    notFound_->setObjectName(QStringLiteral("PictureNotFoundLabel"));
    notFound_->setWordWrap(true);
    notFound_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notFound_->setTextFormat(Qt::PlainText);
    notFound_->hide();
}

void GagePictureBox::clear()
{
    notFound_->hide();
    image_->clear();
}

bool GagePictureBox::showFile(const QString &path)
{
    const QImage image = ReadImageFile(path);
    image_->setImage(image);
    return !image.isNull();
}

void GagePictureBox::showNotFound(const QString &path)
{
    // The label's lines are joined with CR LF, not LF.
    notFound_->setText(QCoreApplication::translate("PictureViews", "File not found") + QStringLiteral("\r\n") + path);
    notFound_->setAccessibleName(notFound_->text());
    placeLabel();
    notFound_->show();
    notFound_->raise();
}

void GagePictureBox::placeLabel()
{
    const QRect picture = image_->geometry();
    // An image widget at (0,0) that is 300 wide puts the label at x=10 with width 290; a width
    // under 10 gives a width of 0.
    notFound_->setGeometry(picture.left() + 10, picture.top(), std::max(0, picture.width() - 10), 100);
}

void GagePictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // placeLabel reads the image widget's geometry, so the label follows the picture area on every
    // resize.
    placeLabel();
}

EditGagePictureOutcome ShowEditGagePicture(GagePictureBox &box, const Dataset &gageTable,
                                           const PictureSettings &settings, bool editGagePageShown)
{
    // Off returns before clear(), so with pictures switched off the box keeps whatever it was
    // showing.
    if (!settings.usePictures)
        return EditGagePictureOutcome::Off;
    // Clearing first means every later return starts from an empty picture with the label hidden.
    box.clear();
    const QString column = QStringLiteral("picturelink");
    if (!editGagePageShown || !gageTable.hasField(column))
        return EditGagePictureOutcome::Cleared;
    const QString stored = CurrentText(gageTable, column);
    if (stored.isEmpty())
        return EditGagePictureOutcome::Cleared;
    const QString path = SubstitutePath(settings.substitution, stored);
    const QString file = ExistingFile(path);
    if (file.isEmpty()) {
        box.showNotFound(path);
        return EditGagePictureOutcome::NotFound;
    }
    // On a non-image, showFile sets a null image, so the box stays empty and the label stays
    // hidden.
    return box.showFile(file) ? EditGagePictureOutcome::Shown : EditGagePictureOutcome::NotAnImage;
}

}  // namespace calvora::layouts
