#pragma once
// The commands behind signing a calibration and changing a signed one, free of widgets:
// the signing dialog is a small view interface and every question goes through the
// Prompter, so tests drive them with fakes.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "calibration/ChangeReasons.h"

namespace calvora {

class Clock;
class GageConnection;
class Prompter;
class SigningSession;

struct SignatureRequest {
    QString meaning;
    QString loginName;  // asked at the first signing of a session only
    QString password;
};

// The signing dialog.
class SignatureRequestView {
public:
    virtual ~SignatureRequestView() = default;
    // `calibration` names what is signed; `askLoginName` shows the login-name field.
    // nullopt when cancelled.
    virtual std::optional<SignatureRequest> ask(const QString &calibration, bool askLoginName) = 0;
};

enum class SigningOutcome { Signed, Cancelled, Refused, LoggedOut };

// Signs the calibration as the logged-in user: refuses a user without the permission
// and a calibration that is not saved, asks the dialog until the identity is confirmed
// (each wrong answer told, with the tries left, like a failed login) or it is
// cancelled, then stores the signature.
SigningOutcome SignCalibrationAsUser(GageConnection &connection, SigningSession &session, SignatureRequestView &view,
                                     Prompter &prompter, const Clock &clock, const QVariant &calibrationId,
                                     const QString &calibrationText);

// Whether a change to a calibration may be saved, and the reason that goes with it.
struct ChangeDecision {
    bool proceed = true;
    std::optional<CalibrationChange> reason;  // set for a signed calibration
};

// A change to a signed calibration needs a reason: asks for it through the Prompter.
// Cancel or an empty reason (after saying it is required) means nothing is saved.
// Unsigned calibrations need none.
ChangeDecision AskChangeReason(GageConnection &connection, Prompter &prompter, const Clock &clock,
                               const QString &userName, const QVariant &calibrationId);

// Runs `change` and writes the reason, when there is one, in one transaction.
void SaveWithReason(GageConnection &connection, const ChangeDecision &decision, const std::function<void()> &change);

}  // namespace calvora
