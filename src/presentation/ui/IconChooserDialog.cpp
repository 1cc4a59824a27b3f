/*
 * A modal dialog that lists the files of the icons folder and previews the current one. It also
 * edits a description and returns the chosen path and description. The constructor builds the
 * widgets once, and each use then runs prepare, then exec, then choice; chooseIcon runs these
 * three in that order. folder_ is shared by all of them. showPreview fills preview_ from the
 * list's current item, while choice reads the list's selection.
 */
#include "presentation/ui/IconChooserDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace calvora {

namespace {

// Returns the same pointer after setting its accessible name, so it can wrap a `new` expression in
// place.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setAccessibleName(name);
    return widget;
}

}  // namespace

IconChooserDialog::IconChooserDialog(const QString &iconsFolder, QWidget *parent)
    : QDialog(parent), folder_(iconsFolder)
{
    setWindowTitle(QCoreApplication::translate("IconChooserDialog", "Icons"));
    setAccessibleName(QCoreApplication::translate("IconChooserDialog", "Icons"));
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QHBoxLayout;
    heading->addWidget(named(new QLabel(QCoreApplication::translate("IconChooserDialog", "Icon #"), this), QCoreApplication::translate("IconChooserDialog", "Icon #")));
    number_ = new QLabel(this);
    number_->setObjectName(QStringLiteral("iconNumber"));
    number_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    QFont bold = number_->font();
    bold.setBold(true);
    number_->setFont(bold);
    heading->addWidget(number_);
    heading->addStretch(1);
    layout->addLayout(heading);

    const QString selectCaption = QCoreApplication::translate("IconChooserDialog", "Select image file for icon");
    layout->addWidget(named(new QLabel(selectCaption, this), selectCaption));
    auto *middle = new QHBoxLayout;
    files_ = named(new QListWidget(this), selectCaption);
    files_->setSelectionMode(QAbstractItemView::SingleSelection);
    files_->setMinimumSize(200, 160);
    middle->addWidget(files_, 1);
    previewLabel_ = named(new QLabel(this), QCoreApplication::translate("IconChooserDialog", "Preview"));
    // The preview is kept at a fixed size, one icon plus a margin of 8 pixels, so the layout does
    // not move when an image is shown or cleared.
    previewLabel_->setFixedSize(kStatusIconSize + 8, kStatusIconSize + 8);
    previewLabel_->setAlignment(Qt::AlignCenter);
    previewLabel_->setFrameShape(QFrame::StyledPanel);
    middle->addWidget(previewLabel_, 0, Qt::AlignTop);
    layout->addLayout(middle, 1);

    auto *descriptionRow = new QHBoxLayout;
    const QString descriptionCaption = QCoreApplication::translate("IconChooserDialog", "Description:");
    auto *descriptionLabel = named(new QLabel(descriptionCaption, this), descriptionCaption);
    description_ = named(new QLineEdit(this), descriptionCaption);
    // A description never holds a comma: the stored text is split at commas.
    description_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), description_));
    // A typed comma is rejected by the validator; a pasted one is refused too, because validation
    // also covers pasted text.
    description_->setMaxLength(70);
    descriptionLabel->setBuddy(description_);
    descriptionRow->addWidget(descriptionLabel);
    descriptionRow->addWidget(description_, 1);
    layout->addLayout(descriptionRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = named(new QPushButton(QCoreApplication::translate("IconChooserDialog", "OK"), this), QCoreApplication::translate("IconChooserDialog", "OK"));
    ok_->setDefault(true);
    cancel_ = named(new QPushButton(QCoreApplication::translate("IconChooserDialog", "Cancel"), this), QCoreApplication::translate("IconChooserDialog", "Cancel"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Both signals are connected. Clicking the row that is already current gives no
    // currentRowChanged, and keyboard moves give no itemClicked.
    connect(files_, &QListWidget::itemClicked, this, [this] { showPreview(); });
    connect(files_, &QListWidget::currentRowChanged, this, [this] { showPreview(); });
}

void IconChooserDialog::prepare(int entry)
{
    number_->setText(QString::number(entry));
    number_->setAccessibleName(QString::number(entry));
    files_->clear();
    const QDir dir(folder_);
    // A missing folder simply leaves the list empty. The files are sorted by name, ignoring case.
    if (dir.exists())
        files_->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    // No row is current or selected afterwards, so accepting without picking a file gives no
    // choice.
    files_->setCurrentRow(-1);
    files_->clearSelection();
    preview_ = QImage();
    previewLabel_->clear();
}

void IconChooserDialog::showPreview()
{
    QListWidgetItem *item = files_->currentItem();
    // A file that is not an image leaves the preview empty.
    preview_ = item ? LoadStatusIconImage(QDir(folder_).filePath(item->text())) : QImage();
    if (preview_.isNull())
        previewLabel_->clear();
    else
        previewLabel_->setPixmap(QPixmap::fromImage(preview_));
}

std::optional<IconChoice> IconChooserDialog::choice() const
{
    // A dialog closed by Cancel, by the close box or by Escape is not Accepted, so it yields
    // nothing.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    // The selection is used, not the current item, because a current row can exist with nothing
    // selected.
    const QList<QListWidgetItem *> selected = files_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // The description may be empty; it is returned as typed.
    return IconChoice{QDir(folder_).filePath(selected.first()->text()), description_->text()};
}

std::optional<IconChoice> IconChooserDialog::chooseIcon(int entry)
{
    prepare(entry);
    // The return value of exec is not needed, because choice reads result() itself.
    exec();
    return choice();
}

}  // namespace calvora
