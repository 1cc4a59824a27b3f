/*
 * Runs calibration add and testpoint set from the command line. calibration add parses the typed
 * readings, opens the database, and resolves the gage and any standards. It fills one
 * TestPointEntry per test point of the gage and passes them with a gagemaster Dataset to
 * SaveCalibration, using inert scripts and a prompter that asks nothing. It then prints the judged
 * result as text or one JSON line. testpoint set parses and checks the limits in the C locale,
 * finds the gage and point, and writes the limits. Both public entry points turn a DatabaseError
 * into a message and exit code 1.
 */
#include "MeasurementCommands.h"

#include "AuditCommands.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlQuery>
#include <cstdio>
#include <algorithm>
#include <map>
#include <optional>

#include "AdminHelp.h"
#include "calibration/CalibrationSave.h"
#include "calibration/MeasurementTables.h"
#include "calibration/TestPointLimits.h"
#include "common/Prompter.h"
#include "console/ConsoleOptions.h"
#include "console/ConsolePrompter.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"

namespace calvora::admin {

namespace {

void out(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

int usage(const char *command, const QString &why)
{
    err(QStringLiteral("calvora-admin: ") + why);
    return console::UsageError(CommandHelp(command));
}

// compile() returns 0 and execute() does nothing, so the save runs without calibration scripts.
class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return 0; }
    void execute() override {}
};

// Options given once, in `single`; the repeatable readings and standards; positional words; and
// the --json switch.
struct Options {
    QMap<QString, QString> single;
    QStringList readings;
    QStringList standards;
    QStringList positional;
    bool json = false;
};

// "--name VALUE" options from `singles`, repeatable --reading and --standard, the flag --json and
// positional words; the reason for a usage error in `why`.
bool parse(const QStringList &args, const QStringList &singles, bool readings, Options &o, QString &why)
{
    // --json, --reading and --standard are known only when `readings` is true, so testpoint set
    // rejects them as unknown options. A single option given again keeps the last value, and a
    // value such as "--lower -0.5" is taken whole.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (readings && a == QLatin1String("--json")) {
            o.json = true;
        } else if (singles.contains(a)
                   || (readings && (a == QLatin1String("--reading") || a == QLatin1String("--standard")))) {
            if (i + 1 >= args.size()) {
                why = a + QStringLiteral(" needs a value");
                return false;
            }
            if (a == QLatin1String("--reading"))
                o.readings << args[++i];
            else if (a == QLatin1String("--standard"))
                o.standards << args[++i];
            else
                o.single[a] = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            why = QStringLiteral("unknown option ") + a;
            return false;
        } else {
            o.positional << a;
        }
    }
    return true;
}

bool open(GageConnection &c, const QString &path)
{
    // Unlike the export commands, no existence check is made and a connection warning is not
    // printed.
    const ConnectResult r = path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive) ? c.openFileDsn(path)
                                                                                       : c.openEmbedded(path, false);
    if (!r.ok()) {
        err(r.instruction + QStringLiteral(": ") + r.content.section(QLatin1Char('\n'), 0, 0).trimmed());
        return false;
    }
    AttachAudit(c);
    return true;
}

struct TypedReading {
    QString testPoint;
    QString asFound;
    QString asLeft;
    QString uncertainty;
};

// "TEST POINT=AS_FOUND[/AS_LEFT][@U]"; the name is everything before the last "=".
std::optional<TypedReading> splitReading(const QString &text)
{
    // The last '=' splits, so a name may contain '='. A missing '=' (-1) or a leading one (0) is
    // rejected.
    const qsizetype eq = text.lastIndexOf(QLatin1Char('='));
    if (eq <= 0)
        return std::nullopt;
    TypedReading r{text.left(eq).trimmed(), {}, {}, {}};
    QString values = text.mid(eq + 1);
    if (const qsizetype at = values.lastIndexOf(QLatin1Char('@')); at >= 0) {
        r.uncertainty = values.mid(at + 1).trimmed();
        values = values.left(at);
        if (r.uncertainty.isEmpty())
            return std::nullopt;
    }
    // Only the first '/' splits, and "x=/25.0" is accepted with an as-left value only.
    const qsizetype slash = values.indexOf(QLatin1Char('/'));
    r.asFound = (slash < 0 ? values : values.left(slash)).trimmed();
    if (slash >= 0)
        r.asLeft = values.mid(slash + 1).trimmed();
    // A blank name, or neither value, is rejected; " =5" passes the '=' check but fails here.
    if (r.testPoint.isEmpty() || (r.asFound.isEmpty() && r.asLeft.isEmpty()))
        return std::nullopt;
    return r;
}

QString numberText(const std::optional<MeasuredNumber> &n)
{
    return n ? n->text() : QString();
}

QJsonValue jsonText(const QString &text)
{
    // Empty text becomes JSON null rather than "".
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

void printResult(const JudgedCalibration &judged, const std::vector<TestPointEntry> &entries,
                 const QVariant &calibrationId, const QString &recorded, bool json)
{
    // For each judged reading, entries is read at the same index i.
    if (json) {
        QJsonArray points;
        for (size_t i = 0; i < judged.readings.size(); ++i) {
            const JudgedReading &r = judged.readings[i];
            QJsonObject p{{QStringLiteral("test_point"), r.testPoint}};
            if (r.limits) {
                p[QStringLiteral("nominal")] = r.limits->nominal.text();
                p[QStringLiteral("lower")] = r.limits->lower.text();
                p[QStringLiteral("upper")] = r.limits->upper.text();
                p[QStringLiteral("unit")] = r.limits->unit;
                p[QStringLiteral("as_found")] = jsonText(numberText(r.asFound));
                p[QStringLiteral("as_left")] = jsonText(numberText(r.asLeft));
                p[QStringLiteral("uncertainty")] = jsonText(numberText(r.uncertainty));
                p[QStringLiteral("verdict_found")] = jsonText(VerdictText(r.foundVerdict));
                p[QStringLiteral("verdict_left")] = jsonText(VerdictText(r.leftVerdict));
                p[QStringLiteral("tur")] = jsonText(TurText(r.tur));
            } else {
                // A point without limits shows the entry's own result text instead of numbers and
                // verdicts.
                p[QStringLiteral("result")] = entries[i].resultText();
            }
            points.append(p);
        }
        // Printed as one compact line; oot_event_id is null when no out-of-tolerance event was
        // opened.
        const QJsonObject o{
            {QStringLiteral("calibration_id"), calibrationId.toLongLong()},
            {QStringLiteral("decision_rule"), judged.rule.code()},
            {QStringLiteral("test_points"), points},
            {QStringLiteral("verdict"), jsonText(CalibrationVerdictText(judged.verdict))},
            {QStringLiteral("result"), recorded},
            {QStringLiteral("oot_event_id"),
             judged.ootEventId.isValid() ? QJsonValue(judged.ootEventId.toLongLong()) : QJsonValue(QJsonValue::Null)},
        };
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
        return;
    }
    // The text form has one tab-separated line per point, then a line with the calibration and its
    // recorded result.
    for (size_t i = 0; i < judged.readings.size(); ++i) {
        const JudgedReading &r = judged.readings[i];
        if (!r.limits) {
            out(QStringLiteral("%1\t%2").arg(r.testPoint, entries[i].resultText()));
            continue;
        }
        QStringList parts{r.testPoint};
        if (r.asFound)
            parts << QStringLiteral("as found %1 %2").arg(r.asFound->text(), VerdictText(r.foundVerdict));
        if (r.asLeft)
            parts << QStringLiteral("as left %1 %2").arg(r.asLeft->text(), VerdictText(r.leftVerdict));
        if (r.tur)
            parts << QStringLiteral("TUR %1").arg(TurText(r.tur));
        out(parts.join(QLatin1Char('\t')));
    }
    out(QStringLiteral("Calibration %1: %2").arg(calibrationId.toString(), recorded));
    if (judged.ootEventId.isValid())
        out(QStringLiteral("Opened out-of-tolerance event %1").arg(judged.ootEventId.toString()));
}

int calibrationAdd(const QStringList &args)
{
    Options o;
    QString why;
    if (!parse(args, {QStringLiteral("--gage"), QStringLiteral("--suffix"), QStringLiteral("--date"), QStringLiteral("--by"),
                      QStringLiteral("--rule"), QStringLiteral("--override-reason")},
               true, o, why))
        return usage("calibration", why);
    // Exactly one positional word, the database, is accepted.
    if (o.positional.size() != 1)
        return usage("calibration", QStringLiteral("name one DBFILE"));
    for (const char *required : {"--gage", "--date", "--by"})
        if (!o.single.contains(QLatin1String(required)))
            return usage("calibration", QStringLiteral("%1 is required").arg(QLatin1String(required)));
    // Only YYYY-MM-DD is read; a malformed text or a day that does not exist fails isValid.
    const QDate date = QDate::fromString(o.single.value(QStringLiteral("--date")), Qt::ISODate);
    if (!date.isValid())
        return usage("calibration", QStringLiteral("--date: \"%1\" is not a date (YYYY-MM-DD)")
                                        .arg(o.single.value(QStringLiteral("--date"))));
    MeasuredSave measured;
    // The C locale fixes '.' as the decimal point, whatever the system's locale.
    measured.locale = QLocale::c();
    if (o.single.contains(QStringLiteral("--rule"))) {
        measured.rule = DecisionRule::fromCode(o.single.value(QStringLiteral("--rule")));
        if (!measured.rule)
            return usage("calibration", QStringLiteral("--rule: \"%1\" is not simple, guard or guard:r")
                                            .arg(o.single.value(QStringLiteral("--rule"))));
    }
    std::vector<TypedReading> typed;
    // All readings are checked before the database is opened, so a malformed one fails without a
    // connection.
    for (const QString &text : o.readings) {
        const auto r = splitReading(text);
        if (!r)
            return usage("calibration",
                         QStringLiteral("--reading: \"%1\" is not TEST POINT=AS_FOUND[/AS_LEFT][@U]").arg(text));
        typed.push_back(*r);
    }

    GageConnection c;
    if (!open(c, o.positional.front()))
        return 1;
    // Without --suffix a null string is passed as the suffix.
    const QString suffix = o.single.contains(QStringLiteral("--suffix")) ? o.single.value(QStringLiteral("--suffix"))
                                                                         : QString();
    const GageLookup gage = FindGageBySerial(c, o.single.value(QStringLiteral("--gage")), suffix);
    if (!gage.gageId) {
        err(gage.problem);
        return 1;
    }
    const auto &gageId = gage.gageId;
    if (!o.standards.isEmpty())
        EnsureMeasurementTables(c);  // outside the save's transaction
    // Each standard is looked up by serial, and the first unknown one stops the command with 1.
    for (const QString &serial : o.standards) {
        const StandardLookup standard = FindStandard(c, serial);
        if (!standard.standard) {
            err(standard.problem);
            return 1;
        }
        measured.standards.standardIds.push_back(standard.standard->gageId);
    }
    // No login on the console: a reason given is what lets a refused standard pass.
    measured.standards.overrideReason = o.single.value(QStringLiteral("--override-reason"));
    // The override is allowed only when the reason has non-blank text.
    measured.standards.mayOverride = !measured.standards.overrideReason.trimmed().isEmpty();
    measured.standards.user = o.single.value(QStringLiteral("--by"));
    // One entry per test point of the gage, as the window's grid has.
    std::vector<TestPointEntry> entries;
    // One entry per test point, ordered by testpoint_id and carrying the id; readings fill them
    // below.
    QSqlQuery points = c.select(
        QStringLiteral("SELECT test_point, testpoint_id FROM testpoints WHERE gage_id = ? ORDER BY testpoint_id"), {*gageId});
    while (points.next())
        entries.push_back({points.value(0).toString(), QString(), points.value(1)});
    // Each reading takes the first entry with the same exact name that is still empty. Two points
    // sharing a name can each take one reading, but a third reading for that name fails.
    for (const TypedReading &r : typed) {
        auto entry = std::find_if(entries.begin(), entries.end(), [&](const TestPointEntry &e) {
            return e.name == r.testPoint && e.asFound.isEmpty() && e.asLeft.isEmpty();
        });
        if (entry == entries.end()) {
            err(QStringLiteral("The gage has no test point \"%1\" (or it was named twice).").arg(r.testPoint));
            return 1;
        }
        entry->asFound = r.asFound;
        entry->asLeft = r.asLeft;
        entry->uncertainty = r.uncertainty;
    }

    // The Dataset holds only this gage's row, and locate() positions it there for the save.
    Dataset gages(&c);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.setRowCondition(QStringLiteral("gage_id = ?"), {*gageId});
    gages.open();
    if (!gages.locate(QStringLiteral("gage_id"), *gageId)) {
        err(QStringLiteral("The gage could not be read."));
        return 1;
    }
    // The items name the header columns the save fills: the date, the technician and an empty
    // result.
    std::vector<CalibrationItem> items{{QStringLiteral("calibrationdate"), date.toString(Qt::ISODate), date},
                                       {QStringLiteral("calibratedby"), o.single.value(QStringLiteral("--by")), {}},
                                       {QStringLiteral("calibrationresult"), QString(), {}}};
    NoScripts scripts;
    DefaultCalibrationScript noDefault;
    // No questions on the console: an inactive gage is calibrated and stays inactive.
    console::ConsolePrompter prompter{ActiveGageAnswer::Yes};
    QVariant calibrationId;
    // A refusal (a reading that is not a number) is on standard error already.
    if (SaveCalibration(gages, c, items, entries, date, scripts, noDefault, prompter, &calibrationId, &measured)
        != CalibrationSaveResult::Saved)
        return 1;
    // The recorded result printed is the verdict text of the whole calibration.
    printResult(measured.judged, entries, calibrationId,
                CalibrationVerdictText(measured.judged.verdict), o.json);
    return 0;
}

int testPointSet(const QStringList &args)
{
    Options o;
    QString why;
    if (!parse(args, {QStringLiteral("--gage"), QStringLiteral("--nominal"), QStringLiteral("--lower"),
                      QStringLiteral("--upper"), QStringLiteral("--unit"), QStringLiteral("--uncertainty")},
               false, o, why))
        return usage("testpoint", why);
    if (o.positional.size() != 2)
        return usage("testpoint", QStringLiteral("name DBFILE and the test point"));
    for (const char *required : {"--gage", "--nominal", "--lower", "--upper"})
        if (!o.single.contains(QLatin1String(required)))
            return usage("testpoint", QStringLiteral("%1 is required").arg(QLatin1String(required)));
    std::map<QString, MeasuredNumber> numbers;
    // Only the options given are parsed, in the C locale; --uncertainty is optional and the rest
    // were checked as required above.
    for (const char *name : {"--nominal", "--lower", "--upper", "--uncertainty"}) {
        const QString option = QLatin1String(name);
        if (!o.single.contains(option))
            continue;
        const auto n = ParseMeasuredNumber(o.single.value(option), QLocale::c());
        if (!n)
            return usage("testpoint", QStringLiteral("%1: \"%2\" is not a number").arg(option, o.single.value(option)));
        numbers[option] = *n;
    }
    PointLimits limits;
    limits.nominal = numbers[QStringLiteral("--nominal")];
    limits.lower = numbers[QStringLiteral("--lower")];
    limits.upper = numbers[QStringLiteral("--upper")];
    limits.unit = o.single.value(QStringLiteral("--unit"));
    if (numbers.count(QStringLiteral("--uncertainty")))
        limits.uncertainty = numbers[QStringLiteral("--uncertainty")];
    // A lower limit above the upper is refused, while equal limits are accepted.
    if (limits.lower.value > limits.upper.value) {
        err(QStringLiteral("The lower limit %1 is above the upper limit %2.").arg(limits.lower.text(), limits.upper.text()));
        return 1;
    }
    if (limits.uncertainty && limits.uncertainty->value < 0) {
        err(QStringLiteral("The uncertainty cannot be negative."));
        return 1;
    }
    GageConnection c;
    if (!open(c, o.positional[0]))
        return 1;
    // testpoint set always looks the gage up with an empty suffix.
    const GageLookup gage = FindGageBySerial(c, o.single.value(QStringLiteral("--gage")), QString());
    if (!gage.gageId) {
        err(gage.problem);
        return 1;
    }
    const auto &gageId = gage.gageId;
    // The test point is found by the second positional word, its name on that gage.
    const auto point = FindTestPoint(c, *gageId, o.positional[1]);
    if (!point) {
        err(QStringLiteral("The gage has no test point \"%1\".").arg(o.positional[1]));
        return 1;
    }
    limits.testPointId = *point;
    WritePointLimits(c, limits);
    // The confirmation adds the unit and the uncertainty only when they were given.
    out(QStringLiteral("%1: nominal %2, limits %3 .. %4%5%6")
            .arg(o.positional[1], limits.nominal.text(), limits.lower.text(), limits.upper.text(),
                 limits.unit.isEmpty() ? QString() : QLatin1Char(' ') + limits.unit,
                 limits.uncertainty ? QStringLiteral(", U = ") + limits.uncertainty->text() : QString()));
    return 0;
}

}  // namespace

int CalibrationCommand(const QStringList &args)
{
    // add is the only subcommand known, and anything else is a usage error.
    if (args.isEmpty() || args.front() != QLatin1String("add"))
        return usage("calibration", QStringLiteral("calibration knows the subcommand add"));
    try {
        return calibrationAdd(args.mid(1));
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
}

int TestPointCommand(const QStringList &args)
{
    // set is the only subcommand known, and anything else is a usage error.
    if (args.isEmpty() || args.front() != QLatin1String("set"))
        return usage("testpoint", QStringLiteral("testpoint knows the subcommand set"));
    try {
        return testPointSet(args.mid(1));
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
}

}  // namespace calvora::admin
