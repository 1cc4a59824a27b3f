#pragma once
// Electronic signatures of calibrations: the printed name, the login name, the UTC time,
// the meaning, and the SHA-256 of the calibration's content (CalibrationContent.h) at
// the time of signing. A signature whose hash no longer matches the content is shown
// as no longer valid, with when and by whom the calibration was changed where the
// database records it; it is never carried over to the changed content.
// Who may sign and the identity check are the security side's (SigningSession).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace calvora {

class GageConnection;

// "Performed", "Reviewed", "Approved": the meanings a signature can have.
const QStringList &SignatureMeanings();

struct NewSignature {
    QVariant calibrationId;
    QString loginName;
    QString fullName;
    QString meaning;  // one of SignatureMeanings()
    QDateTime at;
};

enum class SignResult { Signed, NoSuchCalibration, UnknownMeaning };

// Stores the signature with the hash of the calibration's content now, read and
// written in one transaction. Makes the signature tables on first use, so call it
// outside a transaction. DatabaseError passes through.
SignResult SignCalibration(GageConnection &connection, const NewSignature &signature);

struct SignatureStatus {
    QVariant signatureId;
    QString loginName;
    QString fullName;
    QString meaning;
    QString signedAt;  // UTC text as stored
    bool valid = false;
    // For an invalid signature: the change the database records after the signing
    // (empty when none is recorded).
    QString changedAt;
    QString changedBy;
};

// True when the calibration has a signature, valid or not: a change to it needs a
// reason.
bool IsCalibrationSigned(GageConnection &connection, const QVariant &calibrationId);

// The signatures of a calibration in the order they were given, each checked against
// the calibration's content now. Empty when the database has no signature table.
std::vector<SignatureStatus> CalibrationSignatureStatus(GageConnection &connection, const QVariant &calibrationId);

// "Signature no longer valid: the calibration was changed on DATE by USER", or without
// date and user when none is recorded.
QString InvalidSignatureMessage(const SignatureStatus &status);
// One line for lists and reports: "Approved by Full Name (login) on 2026-01-02 10:11:12
// UTC", followed by the invalid message for an invalid signature.
QString SignatureLine(const SignatureStatus &status);
// The stored UTC text as a person reads it: "2026-01-02 10:11:12 UTC".
QString ReadableUtc(const QString &stored);

}  // namespace calvora
