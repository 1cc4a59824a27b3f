/*
 * Keeps the Calibration page's signature list in step with the current history row, and handles
 * signing and edits of saved calibrations. Any reset, close, move, change or removal in the
 * calibration header query redraws the list through showSignatures. The Sign button signs the
 * current calibration with a text describing it, then redraws the list. A write guard on the
 * history grid's model lets unchanged values through at once. For any real change it first asks
 * for a change reason for the session's logged-in user.
 */
#include "app/controllers/SignatureCommands.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/DataModule.h"
#include "app/pages/CalibrationPage.h"
#include "calibration/CalibrationSignatures.h"
#include "db/DatabaseError.h"
#include "db/DatasetModel.h"
#include "db/DateNumber.h"
#include "security/SigningSession.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

SignatureCommands::SignatureCommands(DataModule &data, Prompter &prompter, const Clock &clock, SigningSession &session,
                                     CalibrationPage &page, SignatureRequestView &view, QObject *parent)
    : QObject(parent), data_(data), prompter_(prompter), clock_(clock), session_(session), page_(page), view_(view)
{
    connect(page_.signButton(), &QPushButton::clicked, this, [this] { signCurrent(); });
    Dataset &history = data_.CalibrationHeaderQuery();
    // Both loops connect several Dataset signals to one redraw; the second group's signals carry
    // an int, which the lambda ignores.
    for (auto signal : {&Dataset::rowsReset, &Dataset::closed})
        connect(&history, signal, this, [this] { showSignatures(); });
    for (auto signal : {&Dataset::currentChanged, &Dataset::rowChanged, &Dataset::rowRemoved})
        connect(&history, signal, this, [this](int) { showSignatures(); });
    // An edit made in the history grid is a change to a saved calibration.
    if (DatasetModel *model = page_.historyGrid()->datasetModel())
        model->setWriteGuard([this](Dataset &rows, const QString &field, const QVariant &value,
                                    const std::function<void()> &write) {
            if (rows.value(field) == value) {
                write();  // nothing changes: no reason to ask for
                return;
            }
            const ChangeDecision decision = decideChange(rows.value(QStringLiteral("calibration_id")));
            // A declined decision drops the edit, because write is never called.
            if (!decision.proceed)
                return;
            SaveWithReason(data_.connection(), decision, write);
        });
}

QVariant SignatureCommands::currentCalibration() const
{
    const Dataset &history = data_.CalibrationHeaderQuery();
    // Each of the three conditions gives a null QVariant, which signCurrent and showSignatures
    // treat as no calibration.
    if (!data_.isConnected() || !history.isOpen() || history.isEmpty())
        return {};
    return history.value(QStringLiteral("calibration_id"));
}

SigningOutcome SignatureCommands::signCurrent()
{
    const QVariant calibration = currentCalibration();
    const Dataset &history = data_.CalibrationHeaderQuery();
    QString text;
    // With no calibration the text stays empty, but SignCalibrationAsUser is still called and
    // handles that case itself.
    if (!calibration.isNull()) {
        const QVariant date = history.hasField(QStringLiteral("calibrationdate"))
                                  ? history.value(QStringLiteral("calibrationdate"))
                                  : QVariant();
        // Example: calibration 42 with serial label SN-7 gives "Calibration 42 of SN-7", then " on
        // " and the short date if there is one.
        text = QStringLiteral("Calibration %1 of %2").arg(calibration.toString(), page_.serialNumberLabel()->text());
        // The date is added only when the field holds a QDate; a null value or one of another type
        // leaves it out.
        if (date.metaType().id() == QMetaType::QDate)
            text += QStringLiteral(" on ") + FormatShortDate(date.toDate());
    }
    const SigningOutcome outcome =
        SignCalibrationAsUser(data_.connection(), session_, view_, prompter_, clock_, calibration, text);
    showSignatures();
    return outcome;
}

void SignatureCommands::showSignatures()
{
    QListWidget *list = page_.signatureList();
    // The list is cleared first, so it stays empty whenever there is no current calibration.
    list->clear();
    const QVariant calibration = currentCalibration();
    if (calibration.isNull())
        return;
    try {
        for (const SignatureStatus &s : CalibrationSignatureStatus(data_.connection(), calibration)) {
            auto *item = new QListWidgetItem(SignatureLine(s), list);
            // Invalid signatures are drawn in red; valid ones keep the default colour.
            if (!s.valid)
                item->setForeground(QColor(0xb0, 0x00, 0x20));
        }
    } catch (const DatabaseError &e) {
        // A read error becomes one line in the list instead of an exception leaving the signal
        // handler.
        new QListWidgetItem(QStringLiteral("The signatures cannot be read: ") + e.message(), list);
    }
}

ChangeDecision SignatureCommands::decideChange(const QVariant &calibrationId)
{
    return AskChangeReason(data_.connection(), prompter_, clock_, session_.loggedInUser(), calibrationId);
}

}  // namespace calvora
