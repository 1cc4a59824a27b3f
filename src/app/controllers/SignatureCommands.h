#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

#include "app/controllers/CalibrationSigning.h"

namespace calvora {

class CalibrationPage;
class Clock;
class DataModule;
class Prompter;
class SigningSession;

// The Calibration page's signatures: "Sign…" for the calibration selected in the
// history, the list of its signatures (invalid ones saying so), and the reason asked
// before a change to a signed calibration is saved.
class SignatureCommands : public QObject {
    Q_OBJECT
public:
    SignatureCommands(DataModule &data, Prompter &prompter, const Clock &clock, SigningSession &session,
                      CalibrationPage &page, SignatureRequestView &view, QObject *parent = nullptr);

    // The calibration selected in the history (null when none).
    QVariant currentCalibration() const;
    SigningOutcome signCurrent();
    void showSignatures();
    // For commands that change a calibration: asks the reason when it is signed.
    ChangeDecision decideChange(const QVariant &calibrationId);

private:
    DataModule &data_;
    Prompter &prompter_;
    const Clock &clock_;
    SigningSession &session_;
    CalibrationPage &page_;
    SignatureRequestView &view_;
};

}  // namespace calvora
