/*
 * Fills the traceability panel of Edit Gage for one gage and reacts to its controls. show()
 * records the gage id and fills the reference standard box and the movement list. The box's toggle
 * leads to storeStandardFlag() and the report button to openImpactReport(); both use the id that
 * show() recorded, so nothing happens for them until show() has been given a non-null id. Database
 * errors are reported to the user, except in show(), where they leave the panel empty.
 */
#include "GageTraceCommands.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/pages/GageTracePanel.h"
#include "app/pages/ImpactReportDialog.h"
#include "calibration/MeasurementTables.h"
#include "calibration/ReferenceStandards.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/TraceTables.h"
#include "gages/MovementLog.h"
#include "reports/ImpactReport.h"

namespace calvora {

GageTraceCommands::GageTraceCommands(GageConnection &connection, Prompter &prompter, GageTracePanel &panel,
                                     QObject *parent)
    : QObject(parent), connection_(connection), prompter_(prompter), panel_(panel)
{
    connect(panel_.referenceStandard(), &QCheckBox::toggled, this, [this](bool on) { storeStandardFlag(on); });
    connect(panel_.impactReportButton(), &QPushButton::clicked, this, [this] { openImpactReport(); });
    const QDate today = QDate::currentDate();
    // The impact report's dates start as the year up to today.
    panel_.fromDate()->setDate(today.addYears(-1));
    panel_.toDate()->setDate(today);
}

void GageTraceCommands::show(const QVariant &gageId)
{
    gageId_ = gageId;
    // A gage counts as stored only with a non-null id on an open connection; for a new, unsaved
    // gage the flag and the report button stay disabled.
    const bool stored = gageId.isValid() && !gageId.isNull() && connection_.isOpen();
    QList<QStringList> rows;
    bool standard = false;
    if (stored) {
        try {
            // Rows and the flag are read only when MissingTraceTables returns an empty list;
            // otherwise the panel shows no movements and an unchecked box.
            if (MissingTraceTables(connection_).isEmpty()) {
                standard = IsReferenceStandard(connection_, gageId.toLongLong());
                const auto name = [this](int s) { return statusName_ ? statusName_(s) : StatusName(s); };
                for (const Movement &m : ReadMovements(connection_, gageId.toInt()))
                    rows << QStringList{m.movedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), name(m.oldStatus),
                                        name(m.newStatus), m.user, m.note};
            }
        } catch (const DatabaseError &) {
            // The page still shows the gage; the panel stays empty.
        }
    }
    // Blocks toggled while the box is set, so showing a gage does not store its flag back to the
    // database.
    const QSignalBlocker block(panel_.referenceStandard());
    panel_.referenceStandard()->setChecked(standard);
    panel_.referenceStandard()->setEnabled(stored);
    panel_.impactReportButton()->setEnabled(stored);
    panel_.showMovements(rows);
}

void GageTraceCommands::storeStandardFlag(bool standard)
{
    if (!gageId_.isValid() || gageId_.isNull())
        return;
    try {
        EnsureMeasurementTables(connection_);
        SetReferenceStandard(connection_, gageId_.toLongLong(), standard);
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("The reference standard mark was not stored"), e.message(), 0);
        // Reading the gage again puts the box back to the value in the database after the failed
        // write.
        show(gageId_);
    }
}

void GageTraceCommands::openImpactReport()
{
    if (!gageId_.isValid() || gageId_.isNull())
        return;
    DoubtWindow window;
    window.from = panel_.fromDate()->date();
    window.to = panel_.toDate()->date();
    // Equal dates pass; only a first day after the last day is refused.
    if (window.from > window.to) {
        prompter_.ShowMessageDialog(QStringLiteral("The first day is after the last day"), QString(), 0);
        return;
    }
    try {
        ImpactReportDialog dialog(BuildImpactReport(connection_, gageId_.toLongLong(), window), prompter_,
                                  panel_.window());
        dialog.exec();
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("The impact report could not be made"), e.message(), 0);
    }
}

}  // namespace calvora
