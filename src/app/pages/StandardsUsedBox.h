#pragma once

#include <QGroupBox>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace calvora {

// The Calibration page's "Standards Used": the reference standards the new calibration
// is made with. A serial number typed or scanned into the field (a scanner ends with
// Enter) is added; the selected line can be removed. What a line means is the
// commands' business (StandardsUsedCommands); this box only shows and collects.
class StandardsUsedBox : public QGroupBox {
    Q_OBJECT
public:
    explicit StandardsUsedBox(QWidget *parent = nullptr);

    QListWidget *list() const { return list_; }
    QLineEdit *serialField() const { return serial_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *removeButton() const { return remove_; }

    void showLines(const QStringList &lines);
    int selectedRow() const;

signals:
    void addRequested(const QString &serial);
    void removeRequested(int row);

private:
    QListWidget *list_;
    QLineEdit *serial_;
    QPushButton *add_;
    QPushButton *remove_;
};

}  // namespace calvora
