#include "calibration/CalibrationSave.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

#include "calibration/MeasurementTables.h"
#include "calibration/ReadingStore.h"
#include "calibration/ReferenceStandards.h"
#include "calibration/TestPointLimits.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/DateNumber.h"
#include "db/GageConnection.h"
#include "audit/AuditTrail.h"
#include "db/RecordedWrites.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

const FieldInfo *findField(const std::vector<FieldInfo> &fields, const QString &name)
{
    for (const FieldInfo &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

[[noreturn]] void notValid(const QString &text, const char *what, const QString &column)
{
    throw DatabaseError(QStringLiteral("'%1' is not a valid %2 value for %3").arg(text, QLatin1String(what), column));
}

// The value a text takes in its column, converted as the database layer would: numbers
// in the user's or the C notation, dates in the short date format, Booleans as words or
// digits. A text the column cannot take is an error.
QVariant convertText(const QString &text, const FieldInfo &field)
{
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    switch (field.type) {
    case FieldType::Key:
    case FieldType::Integer: {
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok)
            notValid(text, "integer", field.name);
        return v;
    }
    case FieldType::Float: {
        double v = QLocale::system().toDouble(text.trimmed(), &ok);
        if (!ok)
            v = text.trimmed().toDouble(&ok);
        if (!ok)
            notValid(text, "floating point", field.name);
        return v;
    }
    case FieldType::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("-1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0"))
            return false;
        notValid(text, "Boolean", field.name);
    }
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        const QDate d = ParseDate(text.trimmed());
        if (!d.isValid())
            notValid(text, "date", field.name);
        return d;
    }
    default:
        return text;
    }
}

QString scriptOf(const Dataset &gages, const char *column)
{
    return gages.hasField(QLatin1String(column)) ? gages.text(QLatin1String(column)) : QString();
}

void runCalibrationScript(const Dataset &gages, CalibrationScriptRunner &scripts, DefaultCalibrationScript &defaultScript)
{
    for (const char *column : {"calscriptmemo", "calscript"}) {
        const QString own = scriptOf(gages, column);
        if (!own.isEmpty()) {
            defaultScript.displaced = true;
            if (scripts.compile(own) == 0)
                scripts.execute();
            return;
        }
    }
    if (defaultScript.text.isEmpty())
        return;
    // The engine holds the default script unless another one was compiled since.
    if (!defaultScript.displaced || scripts.compile(defaultScript.text) == 0)
        scripts.execute();
    defaultScript.displaced = false;
}

bool anyReadings(const std::vector<TestPointEntry> &testPoints)
{
    return std::any_of(testPoints.begin(), testPoints.end(), [](const TestPointEntry &p) { return p.hasReadings(); });
}

CalibrationItem *resultItem(std::vector<CalibrationItem> &items)
{
    for (CalibrationItem &item : items)
        if (item.tag.compare(QLatin1String("calibrationresult"), Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

}  // namespace

QString TestPointEntry::resultText() const
{
    if (!asLeft.trimmed().isEmpty())
        return asLeft.trimmed();
    if (!asFound.trimmed().isEmpty())
        return asFound.trimmed();
    return result.isNull() ? QStringLiteral("") : result;
}

QDate NextDueDate(const QDate &base, int months)
{
    return base.addMonths(months);  // QDate clamps the day to the target month's length
}

void SaveTestPointResults(GageConnection &connection, const QVariant &calibrationId,
                          const std::vector<TestPointEntry> &testPoints)
{
    DeleteRecorded(connection, QStringLiteral("testpointresults"), QStringLiteral("calibration_id = ?"), {calibrationId});
    AddTestPointResults(connection, calibrationId, testPoints);
}

void AddTestPointResults(GageConnection &connection, const QVariant &calibrationId,
                         const std::vector<TestPointEntry> &testPoints)
{
    for (const TestPointEntry &point : testPoints) {
        if (point.name.isEmpty())
            continue;
        // A result not typed is stored as empty text, not as a missing value.
        InsertRecorded(connection, QStringLiteral("testpointresults"), QStringLiteral("testpointresults_id"),
                       {{QStringLiteral("result"), point.resultText()},
                        {QStringLiteral("calibration_id"), calibrationId},
                        {QStringLiteral("testpoint_id"), point.testPointId.toLongLong()}});
    }
}

CalibrationSaveResult SaveCalibration(Dataset &gages, GageConnection &connection, std::vector<CalibrationItem> &items,
                                      const std::vector<TestPointEntry> &testPoints, const QDate &today,
                                      CalibrationScriptRunner &scripts, DefaultCalibrationScript &defaultScript,
                                      Prompter &prompter, QVariant *newCalibrationId, MeasuredSave *measured)
{
    if (!gages.isOpen() || gages.isEmpty())
        return CalibrationSaveResult::Declined;
    // 1. An inactive gage. "Activate and Save" is written with the calibration, so a
    // save that stores nothing leaves the gage inactive.
    bool activate = false;
    if (!gages.value(QStringLiteral("active")).toBool()) {
        switch (prompter.askActiveGage()) {
        case ActiveGageAnswer::No:
            return CalibrationSaveResult::Declined;
        case ActiveGageAnswer::ActivateAndSave:
            activate = true;
            break;
        case ActiveGageAnswer::Yes:
            break;
        }
    }
    // 2. Only the first item must hold something.
    if (!items.empty() && items.front().text.isEmpty()) {
        prompter.ShowMessageDialog(QStringLiteral("No data entered"), QString(), 1);
        return CalibrationSaveResult::NoDataEntered;
    }

    const QVariant gageId = gages.value(QStringLiteral("gage_id"));
    // Readings are judged before anything is written; the tables they go to are made
    // outside the transaction, since some servers end one at CREATE TABLE.
    MeasuredSave plain;
    MeasuredSave &measures = measured ? *measured : plain;
    measures.judged = {};
    const bool judging = anyReadings(testPoints);
    QString recordedResult;
    bool verdictWithoutItem = false;
    if (judging) {
        EnsureMeasurementTables(connection);
        const DecisionRule rule = measures.rule ? *measures.rule : ReadGageRule(connection, gageId, measures.defaultRule);
        measures.judged = JudgeEntries(testPoints, ReadPointLimits(connection, gageId), rule, measures.locale);
        if (!measures.judged.refusal.isEmpty()) {
            prompter.ShowMessageDialog(measures.judged.refusal, QString(), 0);
            return CalibrationSaveResult::ReadingRefused;
        }
        const QString proposed = CalibrationVerdictText(measures.judged.verdict);
        CalibrationItem *result = resultItem(items);
        if (result && result->text.trimmed().isEmpty())
            result->text = proposed;
        recordedResult = result ? result->text : proposed;
        verdictWithoutItem = !result && !proposed.isEmpty();
    }

    // 4-7. The new calibration row.
    const std::vector<FieldInfo> columns = connection.columnInfos(QStringLiteral("calibrationheader"));
    QStringList names{QStringLiteral("gage_id")};
    QVariantList values{gageId};
    QDate base = today;
    bool hasDateItem = false;
    for (const CalibrationItem &item : items) {
        if (item.tag.compare(QLatin1String("CALIBRATIONDATE"), Qt::CaseInsensitive) == 0) {
            hasDateItem = true;
            if (item.date.isValid())
                base = item.date;
        }
    }
    if (!hasDateItem) {
        names << QStringLiteral("calibrationdate");
        values << today;
    }
    for (const CalibrationItem &item : items) {
        const FieldInfo *field = findField(columns, item.tag);
        if (!field || names.contains(field->name, Qt::CaseInsensitive))
            continue;
        if (field->type == FieldType::Text && field->size > 0 && item.text.size() > field->size) {
            prompter.ShowMessageDialog(QStringLiteral("Error: String to big for field"),
                                       QLatin1Char('"') + item.text + QLatin1Char('"'), 0);
            continue;
        }
        const QVariant value = convertText(item.text, *field);
        if (value.isNull())
            continue;
        names << field->name;
        values << value;
    }
    if (verdictWithoutItem && findField(columns, QStringLiteral("calibrationresult"))
        && !names.contains(QStringLiteral("calibrationresult"), Qt::CaseInsensitive)) {
        names << QStringLiteral("calibrationresult");
        values << recordedResult;
    }

    // The standards as they are at this moment: their snapshots are what is stored.
    std::vector<StandardSnapshot> standards;
    QString standardsOverride;
    if (!measures.standards.standardIds.empty()) {
        EnsureMeasurementTables(connection);
        for (qlonglong id : measures.standards.standardIds)
            if (const auto s = ReadStandardNow(connection, id))
                standards.push_back(*s);
        const QString refusal = StandardsRefusal(standards, base);
        if (!refusal.isEmpty()) {
            if (!measures.standards.mayOverride) {
                prompter.ShowMessageDialog(refusal, QStringLiteral("Choose a standard that is in calibration."), 0);
                return CalibrationSaveResult::StandardRefused;
            }
            standardsOverride = measures.standards.overrideReason.trimmed();
            if (standardsOverride.isEmpty()) {
                const std::optional<QString> reason = prompter.inputText(
                    QStringLiteral("Override Standards"), refusal + QStringLiteral("\n\nWhy may the calibration go on?"),
                    QString());
                standardsOverride = reason ? reason->trimmed() : QString();
            }
            if (standardsOverride.isEmpty())
                return CalibrationSaveResult::StandardRefused;
        }
    }

    // 8-10. The row, the due date (and the activation) and the results as one unit.
    // The interval in whole months; empty counts as 0.
    const int months = int(gages.value(QStringLiteral("frequency")).toDouble());
    const QDate due = NextDueDate(base, months);
    QVariant calibrationId;
    // A verdict other than the one proposed was asked for a reason: the trail keeps it
    // with every change of this save.
    const bool overridden = judging && !measures.overrideReason.trimmed().isEmpty();
    AuditTrail::Reason reason(overridden ? AuditTrail::of(connection) : nullptr, measures.overrideReason.trimmed());
    try {
        Transaction transaction(connection);
        ColumnValues row;
        for (int i = 0; i < names.size(); ++i)
            row.emplace_back(names[i], values[i]);
        calibrationId = InsertRecorded(connection, QStringLiteral("calibrationheader"), QStringLiteral("calibration_id"), row);
        gages.edit();
        if (activate)
            gages.setValue(QStringLiteral("active"), true);
        gages.setValue(QStringLiteral("duedate"), due);
        gages.post();
        // A new calibration has no results to replace. (A DELETE of none would still lock
        // the end of the results' index on MariaDB, where two saves at once then wait
        // for each other's inserts: a deadlock.)
        AddTestPointResults(connection, calibrationId, testPoints);
        if (judging && measures.judged.hasReadings())
            WriteJudgedReadings(connection, calibrationId, gageId, base, measures.judged, recordedResult,
                                measures.overrideReason);
        WriteCalibrationStandards(connection, calibrationId, standards);
        if (!standardsOverride.isEmpty())
            WriteStandardsOverride(connection, calibrationId, measures.standards.user, standardsOverride,
                                   QDateTime::currentDateTimeUtc());
        transaction.commit();
    } catch (...) {
        // Nothing was stored: the gage table must not keep showing the new due date.
        if (gages.state() != Dataset::State::Browse)
            gages.cancel();
        gages.reopen();
        throw;
    }
    if (newCalibrationId)
        *newCalibrationId = calibrationId;

    // 11. The editor is emptied; 12. the calibration script runs.
    for (CalibrationItem &item : items)
        item.text.clear();
    runCalibrationScript(gages, scripts, defaultScript);
    return CalibrationSaveResult::Saved;
}

}  // namespace calvora
