#pragma once

#include <QDialog>
#include <functional>

#include "ScanWorkflow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace calvora {

// "Scan Barcode": a small tool window for barcode readers. The user, or a scanner acting
// as a keyboard, types a serial number, picks an action and presses Enter. The window
// stays on top, does not block the main window, and routes every typed character into
// the barcode box whichever control has the focus, so scanner input always lands there.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScanDialog(QWidget *parent = nullptr);

    // Runs an action on a barcode and returns 0 when it was carried out.
    void setScanHandler(std::function<int(ScanAction, const QString &)> handler) { handler_ = std::move(handler); }

    QString barcode() const;
    void setBarcode(const QString &text);
    // The action of the checked radio button, tested in the order Find, Check-In,
    // Check-Out, Edit, Calibrate; check-in when none is checked.
    ScanAction checkedAction() const;
    void setCheckedAction(ScanAction action);
    QString resultText() const;
    void setResultText(const QString &text);
    void setScriptText(const QString &text);

    // Shows the window centred on `owner`, or raises it when it is open already.
    void showOver(QWidget *owner);

    // The buttons' commands.
    void enter();
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void focusBarcode();

    QLineEdit *barcode_ = nullptr;
    QLabel *result_ = nullptr;
    QPlainTextEdit *scriptMemo_ = nullptr;
    QRadioButton *find_ = nullptr;
    QRadioButton *checkIn_ = nullptr;
    QRadioButton *checkOut_ = nullptr;
    QRadioButton *edit_ = nullptr;
    QRadioButton *calibrate_ = nullptr;
    QPushButton *enter_ = nullptr;
    std::function<int(ScanAction, const QString &)> handler_;
};

}  // namespace calvora
