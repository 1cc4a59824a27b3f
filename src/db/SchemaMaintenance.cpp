#include "db/SchemaMaintenance.h"

#include <QFileInfo>
#include <QProcess>

#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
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

}  // namespace

QString SchemaTableCaption(SchemaTable table)
{
    return table == SchemaTable::Gage ? QStringLiteral("gagemaster") : QStringLiteral("CalibrationHeader");
}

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

SchemaMaintenance::SchemaMaintenance(GageConnection &connection, Prompter &prompter, SchemaHooks hooks)
    : connection_(connection), prompter_(prompter), hooks_(std::move(hooks))
{
}

void SchemaMaintenance::busy(bool on) const
{
    if (hooks_.busy)
        hooks_.busy(on);
}

bool SchemaMaintenance::refusedBeforeStart(const QString &name)
{
    // An empty name, or nothing to change it in.
    if (name.isEmpty()) {
        prompter_.ShowMessageDialog(kNeedFieldName, QString(), 0);
        return true;
    }
    if (!connection_.isOpen()) {
        prompter_.ShowMessageDialog(QStringLiteral("No database connected"), QString(), 0);
        return true;
    }
    return false;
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
    if (refusedBeforeStart(name))
        return {SchemaStatus::Refused, {}};
    const SqlDialect &d = connection_.dialect();
    const QString caption = SchemaTableCaption(table);
    const QString sqlTable = SchemaTableSqlName(table);
    if (const QString problem = FieldNameProblem(d, name); !problem.isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("Invalid field name"), name + QStringLiteral(": ") + problem, 0);
        return {SchemaStatus::Refused, {}};
    }
    const QString type = d.addFieldType(typeOption);
    if (type.isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("Unknown field type"),
                                    typeOption + QStringLiteral(" (one of ") +
                                        AddFieldTypeOptions().join(QStringLiteral(", ")) + QLatin1Char(')'),
                                    0);
        return {SchemaStatus::Refused, {}};
    }
    if (hasColumn(connection_.columnNames(sqlTable), name)) {
        prompter_.ShowMessageDialog(QStringLiteral("Field already exists"),
                                    name + QStringLiteral(" is already a field of table ") + caption, 0);
        return {SchemaStatus::Refused, {}};
    }

    QStringList columns;
    const QString sql =
        QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(d.quoteIdentifier(sqlTable), d.quoteIdentifier(name), type);
    if (const QString error = alterTable(sql, table, &columns); !error.isEmpty())
        return {SchemaStatus::Failed, error};

    if (hasColumn(columns, name)) {
        prompter_.ShowMessageDialog(QStringLiteral("New Field Created"),
                                    QLatin1Char('"') + name + QStringLiteral("\", type = ") + type, 0);
        return {SchemaStatus::Done, {}};
    }
    prompter_.ShowMessageDialog(QStringLiteral("Failed to create field "), name + QStringLiteral(", type = ") + type, 0);
    return {SchemaStatus::Refused, {}};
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
    if (refusedBeforeStart(name))
        return {SchemaStatus::Refused, {}};
    const SqlDialect &d = connection_.dialect();
    const QString caption = SchemaTableCaption(table);
    const QString sqlTable = SchemaTableSqlName(table);
    // Only a column the table has is named in the statement, and in the spelling the
    // database reports, so the text typed never reaches SQL.
    QString column;
    for (const QString &c : connection_.columnNames(sqlTable))
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            column = c;
    if (column.isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("Field not found in table ") + caption, name, 0);
        return {SchemaStatus::Refused, {}};
    }
    if (IsRequiredColumn(table, column)) {
        // Without it the program would refuse the database at the next start.
        prompter_.ShowMessageDialog(QStringLiteral("Field cannot be deleted"),
                                    column + QStringLiteral(" in ") + caption +
                                        QStringLiteral(" is a field Calvora needs; only fields added to the table can be deleted."),
                                    0);
        return {SchemaStatus::Refused, {}};
    }

    QStringList columns;
    const QString sql =
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(d.quoteIdentifier(sqlTable), d.quoteIdentifier(column));
    if (const QString error = alterTable(sql, table, &columns); !error.isEmpty())
        return {SchemaStatus::Failed, error};

    if (!hasColumn(columns, name)) {
        prompter_.ShowMessageDialog(QStringLiteral("Deleted Field"),
                                    QLatin1Char('"') + name + QStringLiteral("\" in ") + caption, 0);
        return {SchemaStatus::Done, {}};
    }
    prompter_.ShowMessageDialog(QStringLiteral("Failed to Delete"), name + QStringLiteral(" in ") + caption, 0);
    return {SchemaStatus::Refused, {}};
}

SchemaOutcome SchemaMaintenance::cleanDatabase(CleanCounts *counts)
{
    if (!connection_.isOpen()) {
        prompter_.ShowMessageDialog(QStringLiteral("No database connected"), QString(), 0);
        return {SchemaStatus::Refused, {}};
    }
    const SqlDialect &d = connection_.dialect();
    CleanCounts total;
    QStringList statusTexts;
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
            total.checked += before;
            // One statement removes the pass's dead rows; the count comes from the
            // driver, or from the rows left where a driver does not report it.
            QSqlQuery removal = connection_.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(child, dead));
            qint64 removed = removal.numRowsAffected();
            removal.finish();
            if (removed < 0)
                removed = before - countOf(connection_, count);
            if (removed > 0) {
                total.removed += removed;
                statusTexts << QStringLiteral("%1 dead links removed from %2").arg(removed).arg(QLatin1String(pass.child));
            }
        }
        transaction.commit();
    } catch (const DatabaseError &e) {
        busy(false);
        return {SchemaStatus::Failed, e.message()};
    }
    if (hooks_.status)
        for (const QString &text : statusTexts)
            hooks_.status(text);
    busy(false);
    if (counts)
        *counts = total;
    prompter_.ShowMessageDialog(QString::number(total.removed) + QStringLiteral(" dead links removed"),
                                QString::number(total.checked) + QStringLiteral(" records checked"), 0);
    return {SchemaStatus::Done, {}};
}

SchemaMaintenance::CleanCommandResult SchemaMaintenance::cleanDatabaseCommand(
    const std::function<void()> &closeFileMenu)
{
    CleanCommandResult result;
    if (prompter_.ShowMessageDialog(QStringLiteral("Clean Database. Continue?"),
                                    QStringLiteral("Database should be backed up first"), 2) == DialogButton::Yes) {
        if (closeFileMenu)
            closeFileMenu();
        result.outcome = cleanDatabase();
        if (!result.outcome.ok())
            return result;  // no connection or a database error: no compaction question
    }
    // Only a connected database is offered for compaction: without a connection there
    // is nothing this program could release for the tool.
    if (!connection_.isOpen() || connection_.DatabaseKind() != 0)
        return result;
    result.compact = prompter_.ShowMessageDialog(
                         QStringLiteral("Do you want to Compact Database?"),
                         QStringLiteral("Access Database. You will need to restart program after to reconnect to database"),
                         2) == DialogButton::Yes;
    return result;
}

CompactionResult RunCompactionTool(const QString &program, const QString &databaseFile, int timeoutMs)
{
    CompactionResult result;
    if (!QFileInfo(program).isExecutable()) {
        result.lines << QStringLiteral("The compaction program %1 was not found.").arg(program);
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // An argument list, no shell: the file name reaches the tool as one parameter
    // whatever it holds.
    process.start(program, {databaseFile});
    if (!process.waitForStarted()) {
        result.lines << QStringLiteral("The compaction program %1 could not be started: %2")
                            .arg(program, process.errorString());
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.lines << QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        result.lines << QStringLiteral("The compaction program did not finish and was stopped.");
        return result;
    }
    result.started = process.exitStatus() == QProcess::NormalExit;
    for (QString line : QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        result.lines << line;
    }
    if (!result.started)
        result.lines << QStringLiteral("The compaction program ended abnormally.");
    // The tool ends with exit code 0 whether or not it compacted; the rename of the
    // compacted copy is its last step.
    result.compacted = result.started && !result.lines.isEmpty()
        && result.lines.back() == QLatin1String("Renameing temp file");
    return result;
}

void ShowCompactionResult(Prompter &prompter, const CompactionResult &result)
{
    prompter.ShowMessageDialog(result.compacted ? QStringLiteral("Database compacted")
                                                : QStringLiteral("Compaction failed"),
                               result.lines.join(QLatin1Char('\n')), 0);
}

}  // namespace calvora
