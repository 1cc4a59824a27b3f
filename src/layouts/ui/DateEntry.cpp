/*
 * A line edit for dates whose text is read by ReadTypedDate as empty, a date, or not a date. The
 * validator reports any text that is not a date as Intermediate, so typing is never blocked but
 * QLineEdit does not take it as finished input. showState turns such text red and explains it in
 * the tooltip. A calendar pop-up, opened by the trailing arrow action, Alt+Down or F4, sets the
 * text when a day is picked and emits dateChosen.
 */
#include "layouts/ui/DateEntry.h"

#include <QCoreApplication>
#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QValidator>
#include <QVBoxLayout>

#include "layouts/TypedDate.h"

namespace calvora::layouts {

namespace {

// Acceptable for a date or an empty box; anything else is still being typed.
class TypedDateValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Intermediate rather than Invalid lets every keystroke in. QLineEdit then withholds
        // returnPressed and editingFinished until the text is a date or empty.
        return ReadTypedDate(input).kind == TypedDate::Kind::NotADate ? Intermediate : Acceptable;
    }
};

}  // namespace

DateEntry::DateEntry(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TypedDateValidator(this));
    setPlaceholderText(TypedDateFormat(QLocale::system()));
    calendarAction_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendarAction_->setText(QCoreApplication::translate("DateEntry", "Calendar"));
    calendarAction_->setToolTip(QCoreApplication::translate("DateEntry", "Calendar (Alt+Down)"));
    connect(calendarAction_, &QAction::triggered, this, &DateEntry::showCalendar);
    connect(this, &QLineEdit::textChanged, this, &DateEntry::showState);
}

void DateEntry::setDate(const QDate &date)
{
    // The text uses the same format the placeholder shows; an invalid date leaves the box empty.
    setText(date.isValid() ? QLocale::system().toString(date, TypedDateFormat(QLocale::system())) : QString());
}

// An empty box gives an invalid QDate, a readable text gives its date, and anything else gives
// nullopt.
std::optional<QDate> DateEntry::date() const
{
    const TypedDate typed = ReadTypedDate(text());
    switch (typed.kind) {
    case TypedDate::Kind::Empty:
        return QDate();
    case TypedDate::Kind::Date:
        return typed.date;
    case TypedDate::Kind::NotADate:
        break;
    }
    return std::nullopt;
}

void DateEntry::showState()
{
    // Runs on every text change. A fresh palette is applied each time, so valid text goes back to
    // the inherited colour.
    const bool bad = !date().has_value();
    // Only the text colour is set; everything else stays inherited from the view.
    QPalette p;
    if (bad)
        p.setColor(QPalette::Text, Qt::red);
    setPalette(p);
    setToolTip(bad ? NotADateMessage(text(), QLocale::system()) : QString());
}

void DateEntry::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down and F4 open the calendar and are consumed. Every other key, including Enter, still
    // reaches QLineEdit.
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier);
    if (altDown || event->key() == Qt::Key_F4) {
        showCalendar();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !date().has_value()) {
        // Say why the text stays; the editor is not closed.
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
    }
    QLineEdit::keyPressEvent(event);
}

void DateEntry::showCalendar()
{
    // The pop-up and calendar are created on first use and reused afterwards.
    if (!popup_) {
        // A pop-up child of the box: focus inside it still counts as inside the editor.
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setAccessibleName(QCoreApplication::translate("DateEntry", "Calendar"));
        calendar_->setGridVisible(true);
        layout->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateEntry::pick);
        connect(calendar_, &QCalendarWidget::activated, this, &DateEntry::pick);
    }
    const std::optional<QDate> current = date();
    // The calendar opens at the typed date, or at today when the box is empty or holds no date.
    const QDate shown = current && current->isValid() ? *current : QDate::currentDate();
    calendar_->setSelectedDate(shown);
    calendar_->setCurrentPage(shown.year(), shown.month());
    popup_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The pop-up goes below the box and moves above it when it would pass the screen bottom.
        // For example, with the area bottom at 1079, the box bottom at 1000 and a 200-pixel
        // pop-up, 1200 exceeds 1079, so the pop-up's bottom meets the box top. The x position is
        // then clamped to stay on screen.
        if (at.y() + popup_->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEntry::pick(const QDate &date)
{
    // The pop-up is hidden and focus returns to the box before dateChosen is emitted. The
    // calibration delegate commits on that signal.
    if (popup_)
        popup_->hide();
    setDate(date);
    setFocus(Qt::OtherFocusReason);
    emit dateChosen(date);
}

}  // namespace calvora::layouts
