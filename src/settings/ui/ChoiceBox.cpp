/*
 * A combo box that keeps a wanted value apart from its current index, so that a value set before
 * its list arrives is not lost. setValue and user choices store the wanted value. setEntries
 * rebuilds the items and selectWanted picks the matching entry or the fallback. Each item's data
 * holds the stored entry text and its visible text holds the caption, so captions never affect
 * comparisons.
 */
#include "settings/ui/ChoiceBox.h"

#include <QSignalBlocker>

namespace calvora {

ChoiceBox::ChoiceBox(Fallback fallback, Qt::CaseSensitivity cs, QWidget *parent)
    : QComboBox(parent), fallback_(fallback), cs_(cs)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // A choice made by the user becomes the wanted value; so does a selection made
    // through the QComboBox interface while entries are shown.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // selecting_ keeps the fallback chosen by selectWanted from replacing the wanted value;
        // index -1 (an emptied box) is ignored too.
        if (!selecting_ && index >= 0)
            wanted_ = entryAt(index);
    });
}

void ChoiceBox::setProvisionalEntries(const QStringList &entries)
{
    setEntries(entries);
    // Undoes the known_ set by setEntries, so value() keeps returning the wanted value.
    known_ = false;
}

void ChoiceBox::setEntries(const QStringList &entries)
{
    known_ = true;
    // The blocker also covers the setCurrentIndex in selectWanted, so rebuilding the list emits no
    // index change.
    const QSignalBlocker blocker(this);
    clear();
    for (const QString &entry : entries)
        addItem(captions_.value(entry, entry), entry);
    selectWanted();
}

QStringList ChoiceBox::entries() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << entryAt(i);
    return list;
}

void ChoiceBox::setValue(const QString &value)
{
    wanted_ = value;
    selectWanted();
}

QString ChoiceBox::value() const
{
    if (!known_)
        return wanted_;
    // With Fallback::None and no match, nothing is selected and the value is empty.
    return currentIndex() >= 0 ? entryAt(currentIndex()) : QString();
}

void ChoiceBox::setCaption(const QString &entry, const QString &caption)
{
    captions_.insert(entry, caption);
    for (int i = 0; i < count(); ++i)
        if (entryAt(i) == entry)
            setItemText(i, caption);
}

QString ChoiceBox::entryAt(int index) const
{
    const QVariant entry = itemData(index);
    // Items added through QComboBox without data fall back to their text.
    return entry.isValid() ? entry.toString() : itemText(index);
}

void ChoiceBox::selectWanted()
{
    int index = -1;
    for (int i = 0; i < count(); ++i) {
        if (entryAt(i).compare(wanted_, cs_) == 0) {
            index = i;
            break;
        }
    }
    // For example, a wanted "Foo" among ["A", "B"] selects "A" with FirstEntry and nothing with
    // None; in both cases the wanted value stays "Foo".
    if (index < 0 && fallback_ == Fallback::FirstEntry && count() > 0)
        index = 0;
    selecting_ = true;
    setCurrentIndex(index);
    selecting_ = false;
}

} // namespace calvora
