/*
 * A modeless, always-on-top barcode entry box. The user types or scans a code, picks one of five
 * actions with radio buttons and presses Enter; the dialog hands the action and code to its
 * handler, then empties the box for the next scan. The handler reports back through setResultText,
 * which shows in red under the actions, and setScriptText fills a hidden read-only memo. Focus
 * returns to the barcode box on show, on activation and after each entry, and printable keys typed
 * on any button are redirected there.
 */
#include "ScanDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calvora {

namespace {

// Sets the object name, by which a control can be looked up among the dialog's children, and the
// accessible name that assistive tools read.
template <typename W>
W *named(W *widget, const QString &objectName, const QString &accessibleName)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
    return widget;
}

// The caption without its accelerator marker.
QString plain(QString caption)
{
    // For example, "E&xit" becomes "Exit", which is used as the button's accessible name.
    return caption.remove(QLatin1Char('&'));
}

}  // namespace

ScanDialog::ScanDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Scan Barcode"));
    setObjectName(QStringLiteral("ScanBarcode"));
    setModal(false);

    auto *label = new QLabel(QStringLiteral("Barcode:"), this);
    barcode_ = named(new QLineEdit(this), QStringLiteral("Barcode"), QStringLiteral("Barcode"));
    label->setBuddy(barcode_);

    // Auto-default is off on all three buttons, so only Enter acts as the default; pressing Return
    // in the barcode box then triggers Enter, not whichever button last had focus.
    auto button = [this](const QString &caption, const QString &name) {
        auto *b = named(new QPushButton(caption, this), name, plain(caption));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *clearButton = button(QStringLiteral("&Clear"), QStringLiteral("Clear"));
    enter_ = button(QStringLiteral("Enter"), QStringLiteral("Enter"));
    enter_->setDefault(true);
    QPushButton *exitButton = button(QStringLiteral("E&xit"), QStringLiteral("Exit"));

    auto radio = [this](const QString &caption, const QString &name) {
        return named(new QRadioButton(caption, this), name, caption);
    };
    find_ = radio(QStringLiteral("Find"), QStringLiteral("ScanFind"));
    checkIn_ = radio(QStringLiteral("Check-In"), QStringLiteral("ScanCheckin"));
    checkOut_ = radio(QStringLiteral("Check-Out"), QStringLiteral("ScanCheckout"));
    edit_ = radio(QStringLiteral("Edit"), QStringLiteral("ScanEdit"));
    calibrate_ = radio(QStringLiteral("Calibrate"), QStringLiteral("ScanCalibrate"));
    find_->setChecked(true);

    result_ = named(new QLabel(this), QStringLiteral("Result"), QStringLiteral("Result"));
    QPalette red = result_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    result_->setPalette(red);
    result_->setWordWrap(true);
    // Room for the messages, which start with a line break.
    result_->setMinimumHeight(result_->fontMetrics().lineSpacing() * 3);
    result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    scriptMemo_ = named(new QPlainTextEdit(this), QStringLiteral("ScriptMemo"), QStringLiteral("Script"));
    scriptMemo_->setReadOnly(true);
    scriptMemo_->hide();

    auto *layout = new QVBoxLayout(this);
    auto *entry = new QHBoxLayout;
    entry->addWidget(label);
    entry->addWidget(barcode_, 1);
    layout->addLayout(entry);
    auto *actions = new QHBoxLayout;
    for (QRadioButton *r : {find_, checkIn_, checkOut_, edit_, calibrate_})
        actions->addWidget(r);
    layout->addLayout(actions);
    layout->addWidget(result_);
    layout->addWidget(scriptMemo_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {clearButton, enter_, exitButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // The width is fixed at 420 pixels, so wrapping result text grows the height instead.
    setFixedWidth(420);

    connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
    connect(enter_, &QPushButton::clicked, this, [this] { enter(); });
    // Exit only closes the dialog. The dialog stays alive, and showOver can bring it back with its
    // last action still checked.
    connect(exitButton, &QPushButton::clicked, this, &QDialog::close);

    // The window sees key presses before its controls.
    for (QWidget *w : {static_cast<QWidget *>(clearButton), static_cast<QWidget *>(enter_),
                       static_cast<QWidget *>(exitButton), static_cast<QWidget *>(find_),
                       static_cast<QWidget *>(checkIn_), static_cast<QWidget *>(checkOut_),
                       static_cast<QWidget *>(edit_), static_cast<QWidget *>(calibrate_)})
        w->installEventFilter(this);
}

QString ScanDialog::barcode() const
{
    return barcode_->text();
}

void ScanDialog::setBarcode(const QString &text)
{
    barcode_->setText(text);
}

ScanAction ScanDialog::checkedAction() const
{
    if (find_->isChecked()) return ScanAction::Find;
    if (checkIn_->isChecked()) return ScanAction::CheckIn;
    if (checkOut_->isChecked()) return ScanAction::CheckOut;
    if (edit_->isChecked()) return ScanAction::Edit;
    if (calibrate_->isChecked()) return ScanAction::Calibrate;
    // When none of the five is checked, CheckIn is reported.
    return ScanAction::CheckIn;
}

void ScanDialog::setCheckedAction(ScanAction action)
{
    switch (action) {
    case ScanAction::Find: find_->setChecked(true); break;
    case ScanAction::CheckIn: checkIn_->setChecked(true); break;
    case ScanAction::CheckOut: checkOut_->setChecked(true); break;
    case ScanAction::Edit: edit_->setChecked(true); break;
    case ScanAction::Calibrate: calibrate_->setChecked(true); break;
    }
}

QString ScanDialog::resultText() const
{
    return result_->text();
}

void ScanDialog::setResultText(const QString &text)
{
    result_->setText(text);
}

void ScanDialog::setScriptText(const QString &text)
{
    scriptMemo_->setPlainText(text);
}

void ScanDialog::showOver(QWidget *owner)
{
    // Size and position are set only on the first showing; a dialog already open stays where the
    // user moved it. For example, an owner frame centred at (500, 400) and a 420 by 200 dialog
    // move the dialog to (290, 300).
    if (!isVisible()) {
        adjustSize();
        if (owner) {
            const QRect frame = owner->frameGeometry();
            move(frame.center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
    raise();
    activateWindow();
    focusBarcode();
}

void ScanDialog::enter()
{
    // The old result is cleared before the handler runs, so the handler's new message stays. The
    // box is emptied only afterwards, because the handler needs its text.
    result_->clear();
    if (handler_)
        handler_(checkedAction(), barcode_->text());
    barcode_->clear();
    focusBarcode();
}

void ScanDialog::clear()
{
    barcode_->clear();
    focusBarcode();
}

void ScanDialog::focusBarcode()
{
    barcode_->setFocus();
    // end(false) puts the cursor after the last character without selecting, so the next typed or
    // scanned character is appended.
    barcode_->end(false);
}

void ScanDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    focusBarcode();
}

void ScanDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Refocusing on every activation means scanner input lands in the box even after the user
    // clicked elsewhere and came back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        focusBarcode();
}

bool ScanDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // A character typed on another control goes to the end of the box; Enter, Tab,
        // Escape and shortcuts keep their usual meaning.
        if (!text.isEmpty() && text.at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // For example, typing "7" while the Find button has focus turns "AB12" into "AB127".
            // The barcode box has no filter of its own, so its own typing is not entered twice.
            barcode_->setFocus();
            barcode_->setText(barcode_->text() + text);
            barcode_->end(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace calvora
