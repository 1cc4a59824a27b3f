#pragma once
// The icon chooser ("Icons"): picks an image file of the icons folder and a description
// for one status entry.

#include <QDialog>
#include <QImage>

#include "presentation/StatusIcons.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace calvora {

class IconChooserDialog : public QDialog, public IconChooser {
    Q_OBJECT
public:
    // `iconsFolder` is UserDataFolder + "icons/"; it need not exist.
    explicit IconChooserDialog(const QString &iconsFolder, QWidget *parent = nullptr);

    // Prepares the dialog for entry `entry` and runs it.
    std::optional<IconChoice> chooseIcon(int entry) override;

    // The steps of chooseIcon, for tests and callers that show the dialog themselves.
    // prepare: the entry number, the file list read again, the preview emptied; the
    // description keeps the text of the previous use.
    void prepare(int entry);
    // After the dialog closed: the choice when it was accepted with a file selected.
    std::optional<IconChoice> choice() const;

    QListWidget *fileList() const { return files_; }
    QLineEdit *descriptionEdit() const { return description_; }
    QLabel *numberLabel() const { return number_; }
    // The 16 x 16 preview of the clicked file (null while empty).
    QImage previewImage() const { return preview_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void showPreview();

    QString folder_;
    QLabel *number_ = nullptr;
    QListWidget *files_ = nullptr;
    QLabel *previewLabel_ = nullptr;
    QImage preview_;
    QLineEdit *description_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

}  // namespace calvora
