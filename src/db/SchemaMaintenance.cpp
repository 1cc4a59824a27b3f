#include "db/SchemaMaintenance.h"

#include <QFileInfo>
#include <QProcess>

#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/Schema.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

const QString kNeedFieldName = QStringLiteral("Need Field Name");

bool hasColumn(const QStringList &columns, const QString &name)
{
    return columns.contains(name, Qt::CaseInsensitive);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// One pass of Clean Database: child rows whose link names no parent row.
struct CleanPass {
    const char *child;
    const char *link;
    const char *parent;
};

constexpr CleanPass kCleanPasses[] = {
    {"calibrationheader", "gage_id", "gagemaster"},
    {"testpoints", "gage_id", "gagemaster"},
    {"testpointresults", "testpoint_id", "testpoints"},
};

qint64 countOf(GageConnection &c, const QString &sql)
{
    QSqlQuery q = c.select(sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

SchemaStatus statusOf(SchemaEvent event)
{
    switch (event) {
    case SchemaEvent::FieldAdded:
    case SchemaEvent::FieldDropped:
    case SchemaEvent::Cleaned:
        return SchemaStatus::Done;
    case SchemaEvent::DatabaseFailed:
        return SchemaStatus::Failed;
    default:
        return SchemaStatus::Refused;
    }
}

SchemaOutcome outcome(SchemaEvent event, SchemaTable table, const QString &name = {})
{
    SchemaOutcome o;
    o.status = statusOf(event);
    o.event = event;
    o.table = table;
    o.name = name;
    return o;
}

SchemaOutcome databaseFailed(SchemaTable table, const QString &name, const QString &error)
{
    SchemaOutcome o = outcome(SchemaEvent::DatabaseFailed, table, name);
    o.error = error;
    return o;
}

}  // namespace

QString SchemaTableSqlName(SchemaTable table)
{
    // The tables are created in lower case; servers with case-sensitive table names
    // (MariaDB on Linux) need the name as created.
    return table == SchemaTable::Gage ? QStringLiteral("gagemaster") : QStringLiteral("calibrationheader");
}

QStringList AddFieldTypeOptions()
{
    return {QStringLiteral("Integer"), QStringLiteral("Text(50)"), QStringLiteral("Memo"),
            QStringLiteral("Date"),    QStringLiteral("Decimal"),  QStringLiteral("Boolean")};
}

QString FieldNameProblem(const SqlDialect &dialect, const QString &name)
{
    if (name.isEmpty())
        return kNeedFieldName;
    const QChar first = name.front();
    if (!(first.isLetter() || first == QLatin1Char('_')))
        return QStringLiteral("A field name starts with a letter or '_'.");
    for (const QChar c : name)
        if (!(c.isLetter() || isAsciiDigit(c) || c == QLatin1Char('_')))
            return QStringLiteral("A field name holds only letters, digits and '_' (no blanks, quotes or other signs).");
    const int length = dialect.identifierLimitInBytes() ? int(name.toUtf8().size()) : int(name.size());
    if (length > dialect.maxIdentifierLength())
        return QStringLiteral("The name is too long: %1 takes at most %2 %3.")
            .arg(dialect.name())
            .arg(dialect.maxIdentifierLength())
            .arg(dialect.identifierLimitInBytes() ? QStringLiteral("bytes") : QStringLiteral("characters"));
    if (dialect.isReservedWord(name))
        return QStringLiteral("%1 is a reserved word of %2.").arg(name, dialect.name());
    return {};
}

SchemaMaintenance::SchemaMaintenance(GageConnection &connection, SchemaHooks hooks)
    : connection_(connection), hooks_(std::move(hooks))
{
}

void SchemaMaintenance::busy(bool on) const
{
    if (hooks_.busy)
        hooks_.busy(on);
}

QString SchemaMaintenance::alterTable(const QString &sql, SchemaTable table, QStringList *columnsAfter)
{
    // The busy cursor while the statement runs; then the program's views of the table
    // are refreshed and its columns read again, to tell whether the change took.
    busy(true);
    try {
        connection_.execute(sql);
    } catch (const DatabaseError &e) {
        busy(false);
        return e.message();
    }
    if (hooks_.refresh)
        hooks_.refresh(table);
    *columnsAfter = connection_.columnNames(SchemaTableSqlName(table));
    busy(false);
    return {};
}

SchemaOutcome SchemaMaintenance::addField(SchemaTable table, const QString &name, const QString &typeOption)
{
    // An empty name, or nothing to change it in, is refused before anything else.
    if (name.isEmpty())
        return outcome(SchemaEvent::NoFieldName, table);
    if (!connection_.isOpen())
        return outcome(SchemaEvent::NotConnected, table, name);
    const SqlDialect &d = connection_.dialect();
    const QString sqlTable = SchemaTableSqlName(table);
    if (const QString problem = FieldNameProblem(d, name); !problem.isEmpty()) {
        SchemaOutcome refused = outcome(SchemaEvent::InvalidFieldName, table, name);
        refused.reason = problem;
        return refused;
    }
    const QString type = d.addFieldType(typeOption);
    if (type.isEmpty()) {
        SchemaOutcome refused = outcome(SchemaEvent::UnknownFieldType, table, name);
        refused.typeOption = typeOption;
        return refused;
    }
    if (hasColumn(connection_.columnNames(sqlTable), name))
        return outcome(SchemaEvent::FieldExists, table, name);

    QStringList columns;
    const QString sql =
        QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(d.quoteIdentifier(sqlTable), d.quoteIdentifier(name), type);
    if (const QString error = alterTable(sql, table, &columns); !error.isEmpty())
        return databaseFailed(table, name, error);

    if (RowChangeLog *log = connection_.changeLog(); log && hasColumn(columns, name))
        log->recordColumn(connection_, sqlTable, name, type);
    SchemaOutcome result =
        outcome(hasColumn(columns, name) ? SchemaEvent::FieldAdded : SchemaEvent::FieldNotAdded, table, name);
    result.sqlType = type;
    return result;
}

bool IsRequiredColumn(SchemaTable table, const QString &column)
{
    const QString sqlTable = SchemaTableSqlName(table);
    for (const TableDef &t : GageSchema()) {
        if (t.name.compare(sqlTable, Qt::CaseInsensitive) != 0)
            continue;
        for (const ColumnDef &c : t.columns)
            if (!c.optional && c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

SchemaOutcome SchemaMaintenance::dropField(SchemaTable table, const QString &name)
{
    if (name.isEmpty())
        return outcome(SchemaEvent::NoFieldName, table);
    if (!connection_.isOpen())
        return outcome(SchemaEvent::NotConnected, table, name);
    const SqlDialect &d = connection_.dialect();
    const QString sqlTable = SchemaTableSqlName(table);
    // Only a column the table has is named in the statement, and in the spelling the
    // database reports, so the text typed never reaches SQL.
    QString column;
    for (const QString &c : connection_.columnNames(sqlTable))
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            column = c;
    if (column.isEmpty())
        return outcome(SchemaEvent::FieldNotFound, table, name);
    if (IsRequiredColumn(table, column)) {
        // Without it the program would refuse the database at the next start.
        SchemaOutcome refused = outcome(SchemaEvent::FieldRequired, table, name);
        refused.column = column;
        return refused;
    }

    QStringList columns;
    const QString sql =
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(d.quoteIdentifier(sqlTable), d.quoteIdentifier(column));
    if (const QString error = alterTable(sql, table, &columns); !error.isEmpty())
        return databaseFailed(table, name, error);
    if (RowChangeLog *log = connection_.changeLog(); log && !hasColumn(columns, name))
        log->recordColumn(connection_, sqlTable, column, QString());
    return outcome(hasColumn(columns, name) ? SchemaEvent::FieldNotDropped : SchemaEvent::FieldDropped, table, name);
}

SchemaOutcome SchemaMaintenance::cleanDatabase()
{
    if (!connection_.isOpen())
        return outcome(SchemaEvent::NotConnected, SchemaTable::Gage);
    const SqlDialect &d = connection_.dialect();
    SchemaOutcome cleaned = outcome(SchemaEvent::Cleaned, SchemaTable::Gage);
    busy(true);
    try {
        // Every pass sees what the passes before it removed, as a row-by-row walk in
        // this order would: a result whose test point went in pass 2 goes in pass 3.
        // NOT EXISTS, unlike NOT IN, also removes a row whose link is empty.
        Transaction transaction(connection_);
        for (const CleanPass &pass : kCleanPasses) {
            const QString child = d.quoteIdentifier(QLatin1String(pass.child));
            const QString link = d.quoteIdentifier(QLatin1String(pass.link));
            const QString parent = d.quoteIdentifier(QLatin1String(pass.parent));
            const QString dead = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 p WHERE p.%2 = %3.%2)").arg(parent, link, child);
            const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(child);
            const qint64 before = countOf(connection_, count);
            cleaned.counts.checked += before;
            // One statement removes the pass's dead rows; the count comes from the
            // driver, or from the rows left where a driver does not report it.
            qint64 removed = DeleteRecorded(connection_, QLatin1String(pass.child), dead);
            if (removed < 0)
                removed = before - countOf(connection_, count);
            if (removed > 0) {
                cleaned.counts.removed += removed;
                cleaned.removedByTable.push_back({QLatin1String(pass.child), removed});
            }
        }
        transaction.commit();
    } catch (const DatabaseError &e) {
        busy(false);
        return databaseFailed(SchemaTable::Gage, {}, e.message());
    }
    busy(false);
    return cleaned;
}

bool SchemaMaintenance::offersCompaction() const
{
    return connection_.isOpen() && connection_.databaseKind() == DatabaseKind::Access;
}

CompactionResult RunCompactionTool(const QString &program, const QString &databaseFile, int timeoutMs)
{
    CompactionResult result;
    result.program = program;
    if (!QFileInfo(program).isExecutable()) {
        result.failure = CompactionFailure::NotFound;
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // An argument list, no shell: the file name reaches the tool as one parameter
    // whatever it holds.
    process.start(program, {databaseFile});
    if (!process.waitForStarted()) {
        result.failure = CompactionFailure::NotStarted;
        result.startError = process.errorString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.lines << QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        result.failure = CompactionFailure::TimedOut;
        return result;
    }
    result.started = process.exitStatus() == QProcess::NormalExit;
    for (QString line : QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        result.lines << line;
    }
    if (!result.started)
        result.failure = CompactionFailure::Crashed;
    // The tool ends with exit code 0 whether or not it compacted; the rename of the
    // compacted copy is its last step.
    result.compacted = result.started && !result.lines.isEmpty()
        && result.lines.back() == QLatin1String("Renameing temp file");
    return result;
}

}  // namespace calvora
