#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;
class QFrame;

namespace calvora::layouts {

// A date typed in the user's short date format or as YYYY-MM-DD, or picked from a
// calendar (the button at the right, Alt+Down or F4). Empty text means no date. Text
// that is not a date is shown in red with the reason as its tool tip and is not
// accepted (Return leaves it in the box), so nothing typed is lost.
class DateEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEntry(QWidget *parent = nullptr);

    void setDate(const QDate &date);  // an invalid date empties the box
    // The date in the box: an invalid QDate for an empty box, nullopt when the text is
    // not a date.
    std::optional<QDate> date() const;

    // Opens the calendar at the date in the box, or at today when there is none.
    void showCalendar();
    QCalendarWidget *calendar() const { return calendar_; }
    QAction *calendarAction() const { return calendarAction_; }

signals:
    // A date was picked in the calendar (the box already shows it).
    void dateChosen(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showState();
    void pick(const QDate &date);

    QAction *calendarAction_;
    QFrame *popup_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
};

}  // namespace calvora::layouts
