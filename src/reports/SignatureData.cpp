/*
 * Fills the in-memory "Calibration Signatures" data set for one calibration. SignatureReportFields
 * gives the columns the set must have, and CompileSignatures rebuilds its rows from
 * CalibrationSignatureStatus. The set is emptied first, so calling it again for another
 * calibration replaces the rows instead of adding to them.
 */
#include "SignatureData.h"

#include "calibration/CalibrationSignatures.h"
#include "db/Dataset.h"

namespace calvora::reports {

std::vector<FieldInfo> SignatureReportFields()
{
    return {{QStringLiteral("calibration_id"), FieldType::Integer, 0}, {QStringLiteral("meaning"), FieldType::Text, 20},
            {QStringLiteral("fullname"), FieldType::Text, 100},      {QStringLiteral("loginname"), FieldType::Text, 50},
            {QStringLiteral("signedat"), FieldType::Text, 30},       {QStringLiteral("valid"), FieldType::Boolean, 0},
            {QStringLiteral("status"), FieldType::Memo, 0},          {QStringLiteral("line"), FieldType::Memo, 0}};
}

void CompileSignatures(GageConnection &connection, Dataset &signatures, const QVariant &calibrationId)
{
    signatures.cancel();
    // Rows are taken off from the front one at a time until none are left, so a null id still
    // leaves the set empty.
    while (!signatures.isEmpty()) {
        signatures.first();
        signatures.remove();
    }
    if (calibrationId.isNull() || !calibrationId.isValid())
        return;
    for (const SignatureStatus &s : CalibrationSignatureStatus(connection, calibrationId)) {
        signatures.append();
        signatures.setValue(QStringLiteral("calibration_id"), calibrationId);
        signatures.setValue(QStringLiteral("meaning"), s.meaning);
        signatures.setValue(QStringLiteral("fullname"), s.fullName);
        signatures.setValue(QStringLiteral("loginname"), s.loginName);
        signatures.setValue(QStringLiteral("signedat"), ReadableUtc(s.signedAt));
        signatures.setValue(QStringLiteral("valid"), s.valid);
        // Valid rows get the fixed word and invalid ones get their own message, so the column
        // always has text, unlike the yes/no "valid" column.
        signatures.setValue(QStringLiteral("status"), s.valid ? QStringLiteral("Valid") : InvalidSignatureMessage(s));
        signatures.setValue(QStringLiteral("line"), SignatureLine(s));
        signatures.post();
    }
    // The cursor is left on the first row once filling is done.
    signatures.first();
}

}  // namespace calvora::reports
