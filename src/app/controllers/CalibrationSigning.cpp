/*
 * Holds the widget-free commands for signing a calibration and for changing a signed one.
 * `SignCalibrationAsUser` checks the user and the selection, then loops over the view's dialog and
 * the session's identity check until the user is confirmed, cancels or is logged out, and stores
 * the signature with the Clock's time. `AskChangeReason` yields a ChangeDecision, and
 * `SaveWithReason` consumes it. `SaveWithReason` runs the change and records the reason inside one
 * Transaction.
 */
#include "app/controllers/CalibrationSigning.h"

#include "audit/AuditTrail.h"

#include "calibration/CalibrationSignatures.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "db/Transaction.h"
#include "security/SigningSession.h"

namespace calvora {

SigningOutcome SignCalibrationAsUser(GageConnection &connection, SigningSession &session, SignatureRequestView &view,
                                     Prompter &prompter, const Clock &clock, const QVariant &calibrationId,
                                     const QString &calibrationText)
{
    // Both the logged-in user and the signing permission are checked before any dialog opens.
    if (session.loggedInUser().isEmpty() || !session.mayUserSign()) {
        prompter.ShowMessageDialog(QStringLiteral("You may not sign calibrations"),
                                   QStringLiteral("Signing needs the \"%1\" permission.")
                                       .arg(QString::fromLatin1(kSignCalibrationsPermission)),
                                   0);
        return SigningOutcome::Refused;
    }
    // An invalid or null id means no saved calibration is selected, so there is nothing to sign.
    if (!calibrationId.isValid() || calibrationId.isNull()) {
        prompter.ShowMessageDialog(QStringLiteral("No calibration selected"),
                                   QStringLiteral("Select a saved calibration in the calibration history first."), 0);
        return SigningOutcome::Refused;
    }
    // Only a wrong identity goes round again; every other branch returns.
    for (;;) {
        // The session decides whether the login-name field is shown; cancelling the dialog ends
        // the command as Cancelled.
        const std::optional<SignatureRequest> request = view.ask(calibrationText, session.asksForLoginName());
        if (!request)
            return SigningOutcome::Cancelled;
        switch (session.confirm(request->loginName, request->password)) {
        case IdentityCheck::Confirmed: {
            // The signer's names come from the session after confirmation, not from the login name
            // typed in the request.
            const Signer signer = session.signer();
            const SignResult result = SignCalibration(
                connection, {calibrationId, signer.loginName, signer.fullName, request->meaning, clock.now()});
            if (result == SignResult::Signed)
                return SigningOutcome::Signed;
            // Any failure other than a missing calibration is reported as a signature meaning not
            // chosen.
            prompter.ShowMessageDialog(QStringLiteral("The calibration was not signed"),
                                       result == SignResult::NoSuchCalibration
                                           ? QStringLiteral("The calibration no longer exists.")
                                           : QStringLiteral("Choose what the signature means."),
                                       0);
            return SigningOutcome::Refused;
        }
        case IdentityCheck::Wrong:
            // The count of tries left is read after the failed confirm, so it already includes
            // this attempt.
            prompter.showMessage(QStringLiteral("Your username or password was incorrect. Please try again! ")
                                 + QString::number(session.attemptsLeft()) + QStringLiteral(" tries remaining..."));
            continue;
        case IdentityCheck::LoggedOut:
            prompter.showMessage(QStringLiteral("Too many wrong passwords: you have been logged out. "
                                                "Log in again to go on."));
            return SigningOutcome::LoggedOut;
        // These two identity results end as Refused without a message here.
        case IdentityCheck::NotLoggedIn:
        case IdentityCheck::NoPermission:
            return SigningOutcome::Refused;
        }
    }
}

ChangeDecision AskChangeReason(GageConnection &connection, Prompter &prompter, const Clock &clock,
                               const QString &userName, const QVariant &calibrationId)
{
    // A default ChangeDecision proceeds with no reason, so an unsigned calibration is saved as
    // before.
    if (!IsCalibrationSigned(connection, calibrationId))
        return {};
    const std::optional<QString> reason =
        prompter.inputText(QStringLiteral("Reason for the change"),
                           QStringLiteral("This calibration is signed. Why is it changed? (required)"));
    // Cancel stops the save: proceed is false and there is no reason.
    if (!reason)
        return {false, std::nullopt};
    if (reason->trimmed().isEmpty()) {
        prompter.ShowMessageDialog(QStringLiteral("Nothing was saved"),
                                   QStringLiteral("A change to a signed calibration needs a reason."), 0);
        return {false, std::nullopt};
    }
    // The stored reason is trimmed and stamped with the user given and the Clock's current time.
    return {true, CalibrationChange{calibrationId, userName, reason->trimmed(), clock.now()}};
}

void SaveWithReason(GageConnection &connection, const ChangeDecision &decision, const std::function<void()> &change)
{
    // `commit` is reached only when `change` returns normally.
    Transaction transaction(connection);
    // The reason goes into the calibration's own list and onto every audit row the
    // change writes.
    std::optional<AuditTrail::Reason> audited;
    if (decision.reason) {
        // `audited` is declared inside the function scope, so it stays alive across `change()` and
        // `commit()`.
        audited.emplace(AuditTrail::of(connection), decision.reason->reason);
        // The reason record is written before the change, inside the same transaction.
        RecordChangeReason(connection, *decision.reason);
    }
    change();
    transaction.commit();
}

}  // namespace calvora
