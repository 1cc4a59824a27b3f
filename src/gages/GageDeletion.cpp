/*
 * Deletes gages, single gage rows and test points, each only after the Prompter's question is
 * answered Yes, through DeleteRecorded on a GageConnection. A full gage deletion and a test point
 * deletion each run in a Transaction committed only after all of their deletes, so an exception
 * leaves that unit unstored. DeleteGageRowOnly uses no transaction and removes only the gagemaster
 * row.
 */
#include "gages/GageDeletion.h"

#include <QSqlQuery>

#include "common/Prompter.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

// Reads the first column of the first row as an int; a query that returns no row counts as 0.
int countOf(GageConnection &connection, const QString &sql, const QVariant &id)
{
    QSqlQuery q = connection.select(sql, {id});
    return q.next() ? q.value(0).toInt() : 0;
}

// One gage with everything that belongs to it, in one transaction.
bool deleteGageWithCalibrations(GageConnection &connection, const QVariant &gageId)
{
    Transaction transaction(connection);
    // Checked inside the transaction, so a gage another user already removed returns false before
    // commit and the caller skips it.
    if (countOf(connection, QStringLiteral("SELECT count(*) FROM gagemaster WHERE gage_id = ?"), gageId) == 0)
        return false;
    // Results, calibrations and test points go with the gage, also when it never had a
    // calibration: a test point left behind would belong to no gage.
    DeleteRecorded(connection, QStringLiteral("testpointresults"),
                   QStringLiteral("calibration_id IN (SELECT calibration_id FROM calibrationheader WHERE gage_id = ?)"),
                   {gageId});
    // Results reached through the gage's test points go too, including results whose calibration
    // belongs to no calibration of this gage.
    DeleteRecorded(connection, QStringLiteral("testpointresults"),
                   QStringLiteral("testpoint_id IN (SELECT testpoint_id FROM testpoints WHERE gage_id = ?)"), {gageId});
    // Rows that refer to the gage are deleted before its gagemaster row.
    DeleteRecorded(connection, QStringLiteral("calibrationheader"), QStringLiteral("gage_id = ?"), {gageId});
    DeleteRecorded(connection, QStringLiteral("testpoints"), QStringLiteral("gage_id = ?"), {gageId});
    DeleteRecorded(connection, QStringLiteral("gagemaster"), QStringLiteral("gage_id = ?"), {gageId});
    transaction.commit();
    return true;
}

}  // namespace

QString DeleteGagesQuestion(int count)
{
    // Only exactly 1 gets the singular wording; 3, for example, gives "Do You Want to Delete These
    // 3" and the plural rest.
    if (count == 1)
        return QStringLiteral("Do You Want to Delete This\r\nRecord and all Its Calibrations?");
    return QStringLiteral("Do You Want to Delete These ") + QString::number(count)
        + QStringLiteral("\r\nRecords and all Their Calibrations?");
}

int DeleteGages(GageConnection &connection, const QVariantList &selectedIds, Prompter &prompter,
                const std::function<void(const QVariant &gageId)> &afterEach)
{
    if (selectedIds.isEmpty()) {
        prompter.ShowMessageDialog(QStringLiteral("No Record Selected"), QString(), 0);
        return 0;
    }
    if (prompter.ShowMessageDialog(DeleteGagesQuestion(int(selectedIds.size())), QString(), 2) != DialogButton::Yes)
        return 0;
    int deleted = 0;
    // Runs from the last id to the first; a skipped gage is neither counted nor passed to
    // afterEach.
    for (qsizetype i = selectedIds.size() - 1; i >= 0; --i) {
        if (!deleteGageWithCalibrations(connection, selectedIds[i]))
            continue;
        ++deleted;
        if (afterEach)
            afterEach(selectedIds[i]);
    }
    return deleted;
}

bool DeleteGageRowOnly(GageConnection &connection, const QVariant &gageId, Prompter &prompter)
{
    if (prompter.ShowMessageDialog(QStringLiteral("Do You Want to Delete This Record?"), QString(), 2)
        != DialogButton::Yes)
        return false;
    DeleteRecorded(connection, QStringLiteral("gagemaster"), QStringLiteral("gage_id = ?"), {gageId});
    return true;
}

bool DeleteTestPoint(GageConnection &connection, const QVariant &testPointId, Prompter &prompter)
{
    if (prompter.ShowMessageDialog(QStringLiteral("Do You Want to Delete This Test Point?"),
                                   QStringLiteral("All existing results for this point will be deleted"), 2)
        != DialogButton::Yes)
        return false;
    // An invalid or null id returns false after a Yes, with nothing deleted.
    if (!testPointId.isValid() || testPointId.isNull())
        return false;
    Transaction transaction(connection);
    DeleteRecorded(connection, QStringLiteral("testpointresults"), QStringLiteral("testpoint_id = ?"), {testPointId});
    DeleteRecorded(connection, QStringLiteral("testpoints"), QStringLiteral("testpoint_id = ?"), {testPointId});
    transaction.commit();
    return true;
}

}  // namespace calvora
