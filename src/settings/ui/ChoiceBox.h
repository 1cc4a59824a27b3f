#pragma once

#include <QComboBox>
#include <QHash>

namespace calvora {

// A drop-down of entries that the caller fills, possibly after the value to select is
// known (start-up reads the settings before the field, printer and language lists
// exist). The wanted value is kept and selected whenever the entries change. An entry
// can be shown under another caption (setCaption) while values, entries and the
// comparison stay the stored text.
class ChoiceBox : public QComboBox {
public:
    // What a value that is not among the entries selects.
    enum class Fallback { None, FirstEntry };

    explicit ChoiceBox(Fallback fallback, Qt::CaseSensitivity cs = Qt::CaseSensitive, QWidget *parent = nullptr);

    // Replaces the entries and selects the wanted value again.
    void setEntries(const QStringList &entries);
    QStringList entries() const;
    // Entries shown until the caller's list arrives; until then value() stays the
    // wanted value, so a value read before its list exists is not lost.
    void setProvisionalEntries(const QStringList &entries);
    // Selects the entry equal to `value`, or the fallback.
    void setValue(const QString &value);
    // The selected entry's text; before the caller's entries are set, the wanted value.
    QString value() const;
    // Shows `entry` as `caption` (now and whenever the entries are set again).
    void setCaption(const QString &entry, const QString &caption);

private:
    void selectWanted();
    QString entryAt(int index) const;

    QHash<QString, QString> captions_;

    Fallback fallback_;
    Qt::CaseSensitivity cs_;
    QString wanted_;
    bool selecting_ = false;
    bool known_ = false;
};

} // namespace calvora
