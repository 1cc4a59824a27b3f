#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "calibration/OutOfToleranceRegister.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace calvora {

class Clock;
class GageConnection;
class Prompter;

// The out-of-tolerance register: the events found by calibrations, open or closed,
// filtered by state and serial number; the selected open event is closed with a
// disposition, an impact assessment (are earlier measurements with the gage still
// valid?) and whether the customer was notified. A refusal is shown through the Prompter.
class OutOfToleranceDialog : public QDialog {
    Q_OBJECT
public:
    OutOfToleranceDialog(GageConnection &connection, Prompter &prompter, const Clock &clock,
                         std::function<QString()> userName, QWidget *parent = nullptr);

    void refresh();
    QTableWidget *eventList() const { return events_; }
    QComboBox *stateFilter() const { return state_; }
    QLineEdit *serialFilter() const { return serial_; }
    QComboBox *disposition() const { return disposition_; }
    QPlainTextEdit *impactAssessment() const { return impact_; }
    QCheckBox *customerNotified() const { return notified_; }
    QPushButton *closeEventButton() const { return closeEvent_; }
    // The impact report of the selected event's gage: its window of doubt ends at the
    // event's calibration.
    QPushButton *impactReportButton() const { return impactReport_; }

private:
    void closeSelectedEvent();
    void showImpactReport();

    GageConnection &connection_;
    Prompter &prompter_;
    const Clock &clock_;
    std::function<QString()> userName_;
    std::vector<OotEvent> shown_;
    QComboBox *state_;
    QLineEdit *serial_;
    QTableWidget *events_;
    QComboBox *disposition_;
    QPlainTextEdit *impact_;
    QCheckBox *notified_;
    QPushButton *closeEvent_;
    QPushButton *impactReport_;
};

}  // namespace calvora
