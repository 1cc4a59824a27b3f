/*
 * Builds a group box with the list of standards used and an entry row with a serial field and Add
 * and Remove buttons. The box never changes the list itself: Add and Remove only emit requests.
 * The owner answers by passing the new lines to showLines, which replaces the list and clears the
 * entry field.
 */
#include "StandardsUsedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvora {

StandardsUsedBox::StandardsUsedBox(QWidget *parent) : QGroupBox(QStringLiteral("Standards Used"), parent)
{
    setAccessibleName(title());
    auto *layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Standards Used"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_, 1);
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Standard S/N"), this);
    serial_ = new QLineEdit(this);
    serial_->setAccessibleName(QStringLiteral("Standard S/N"));
    caption->setBuddy(serial_);
    add_ = new QPushButton(QStringLiteral("Add Standard"), this);
    add_->setAccessibleName(add_->text());
    remove_ = new QPushButton(QStringLiteral("Remove Standard"), this);
    remove_->setAccessibleName(remove_->text());
    row->addWidget(caption);
    row->addWidget(serial_, 1);
    row->addWidget(add_);
    row->addWidget(remove_);
    layout->addLayout(row);

    // Runs for both the Add button and Enter in the field. Text that is blank or only whitespace
    // is ignored, and the serial is trimmed before it is emitted.
    auto requestAdd = [this] {
        const QString serial = serial_->text().trimmed();
        if (serial.isEmpty())
            return;
        // Selected, a refused serial number gives way to the next one typed or scanned;
        // an added one is cleared with the list shown anew.
        serial_->selectAll();
        emit addRequested(serial);
    };
    connect(add_, &QPushButton::clicked, this, requestAdd);
    connect(serial_, &QLineEdit::returnPressed, this, requestAdd);
    connect(remove_, &QPushButton::clicked, this, [this] {
        // Nothing is emitted when there is no current row (-1); otherwise the row index is sent.
        if (selectedRow() >= 0)
            emit removeRequested(selectedRow());
    });
}

void StandardsUsedBox::showLines(const QStringList &lines)
{
    // Replaces every item. Clearing the field here is what empties the entry after an accepted
    // add.
    list_->clear();
    list_->addItems(lines);
    serial_->clear();
}

int StandardsUsedBox::selectedRow() const
{
    // Gives -1 when no item is current.
    return list_->currentRow();
}

}  // namespace calvora
