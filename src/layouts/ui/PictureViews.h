#pragma once
// The picture viewer dialog and the Edit Gage page's picture box.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

#include "layouts/FieldActions.h"
#include "layouts/ui/DialogRunner.h"

class QLabel;
class QPushButton;

namespace calvora {
class Dataset;
class Prompter;
}

namespace calvora::layouts {

// Paints an image scaled to the widget, keeping its proportions, centred.
class ScaledImage : public QWidget {
    Q_OBJECT
public:
    explicit ScaledImage(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    void clear() { setImage(QImage()); }
    const QImage &image() const { return image_; }
    // Where the image is drawn inside the widget.
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
};

// Reads an image file; on failure returns a null image and says why in `error`.
QImage ReadImageFile(const QString &path, QString *error = nullptr);

// The picture viewer, captioned "Image" until a picture is shown: the image scaled to
// the window keeping its proportions, and "OK".
class PictureViewer : public QDialog {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget *parent = nullptr);
    // Loads a file; false (the viewer emptied) when it is not an image.
    bool loadFile(const QString &path, QString *error = nullptr);
    ScaledImage *imageView() const { return image_; }
    QPushButton *okButton() const { return ok_; }

private:
    ScaledImage *image_;
    QPushButton *ok_;
};

enum class ShowPictureOutcome { Nothing, Shown, NotFound, NotAnImage };

// ShowPicture: nothing for an empty column name; otherwise the viewer's caption becomes
// "Picture " + the stored value, the value goes through SubstitutePath, and the viewer
// shows the file, or "File not found" (kind 0) with the substituted path as content. A
// file that is not an image gives a message saying so, with the path.
ShowPictureOutcome ShowPicture(PictureViewer &viewer, const Dataset &dataset, const QString &column,
                               const PathSubstitution &substitution, Prompter &prompter,
                               const DialogRunner &runner = {});

// The Edit Gage page's picture: the image, and a "File not found" label over the
// picture area when the gage's picture file is missing.
class GagePictureBox : public QWidget {
    Q_OBJECT
public:
    explicit GagePictureBox(QWidget *parent = nullptr);

    // Hides the label and clears the picture.
    void clear();
    bool showFile(const QString &path);
    // The label, 10 pixels right of the picture's left edge, 10 pixels narrower than the
    // picture and 100 pixels high, reading "File not found\r\n" + path.
    void showNotFound(const QString &path);

    ScaledImage *imageView() const { return image_; }
    QLabel *notFoundLabel() const { return notFound_; }
    bool hasPicture() const { return !image_->image().isNull(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabel();

    ScaledImage *image_;
    QLabel *notFound_;
};

enum class EditGagePictureOutcome { Off, Cleared, Shown, NotFound, NotAnImage };

// ShowEditGagePicture: with UsePictures off nothing changes; otherwise the label is
// hidden and the picture cleared, and unless the Edit Gage page is shown and the gage
// table has a picturelink column with a value, that is all. The value goes through
// SubstitutePath; an existing file is shown, a missing one gets the label. A file that
// is not an image leaves the picture empty.
EditGagePictureOutcome ShowEditGagePicture(GagePictureBox &box, const Dataset &gageTable,
                                           const PictureSettings &settings, bool editGagePageShown);

}  // namespace calvora::layouts
