#include "db/GageConnection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include "db/ConnectionStrings.h"
#include "db/DatabaseError.h"
#include "db/DatabaseKind.h"
#include "db/EmbeddedFile.h"
#include "db/FileDsn.h"
#include "db/Schema.h"

namespace calvora {

namespace {

// Numbers each instance so that every GageConnection registers its own QSqlDatabase name and
// several can stay open side by side.
QAtomicInt connectionCounter;

// Falls back to a fixed text so that a thrown error never carries an empty message.
QString errorText(const QSqlError &error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    return text;
}

// Runs the cursor hook however a statement ends.
struct CursorRestorer {
    // Held by reference, so the hook must outlive the restorer; an empty std::function is skipped
    // rather than called.
    const std::function<void()> &hook;
    ~CursorRestorer()
    {
        if (hook) hook();
    }
};

}  // namespace

// The first object is named "calvora-gage-0", the next "calvora-gage-1"; the dialect stays SQLite
// until an open method picks another.
GageConnection::GageConnection()
    : connectionName_(QStringLiteral("calvora-gage-%1").arg(connectionCounter.fetchAndAddRelaxed(1))),
      dialect_(SqlDialect::create(Engine::Sqlite))
{
}

GageConnection::~GageConnection()
{
    close();
}

QSqlDatabase GageConnection::database() const
{
    // Passing false looks the connection up without opening it; an unregistered name gives an
    // invalid handle.
    return QSqlDatabase::database(connectionName_, false);
}

bool GageConnection::isOpen() const
{
    // contains is checked first, because database() on a name that was never added yields an
    // invalid handle.
    return QSqlDatabase::contains(connectionName_) && database().isOpen();
}

void GageConnection::close()
{
    if (QSqlDatabase::contains(connectionName_)) {
        {
            // Kept in an inner block so this copy of the handle is destroyed before
            // removeDatabase, which expects no copies of the connection to remain in use.
            QSqlDatabase db = database();
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(connectionName_);
    }
    // Released only once SQLite has closed the file.
    fileLock_.release();
    // A later open then starts with no transaction, no pending rollback and no lost mark.
    transactionDepth_ = 0;
    rollbackOnly_ = false;
    odbcConnectString_.clear();
    lost_ = false;
}

ConnectResult GageConnection::ConnectGageDatabase(const ConnectionSettings &settings)
{
    databaseType_ = settings.databaseType;
    if (settings.databaseType == DatabaseType::Access) {
        // Access settings are served here by an SQLite file, which is created when it does not
        // exist.
        ConnectResult result = openEmbedded(settings.databaseFile, true);
        // The engine that serves the file, as the database reports it.
        QString version = QString::fromLatin1(sqlite3_libversion());
        // The version comes from the open database when possible, and from the linked library
        // otherwise.
        if (result.ok())
            if (QSqlQuery q = select(QStringLiteral("SELECT sqlite_version()")); q.next())
                version = q.value(0).toString();
        result.driverLine = QStringLiteral("SQLite ") + version;
        return result;
    }
    // The DSN file must exist before any driver is tried, so a bad path is reported as a missing
    // DSN.
    const QString dsnPath = ResolveFileDsn(settings.dsnFile, settings.userDataFolder);
    if (!QFileInfo(dsnPath).isFile()) {
        ConnectResult result;
        result.status = ConnectStatus::FileDsnNotFound;
        result.instruction = QStringLiteral("File DSN Not Found");
        result.content = dsnPath;
        return result;
    }
    ConnectResult result = openFileDsn(dsnPath);
    // openFileDsn sets the type to Odbc; this restores the type the settings asked for.
    databaseType_ = settings.databaseType;
    return result;
}

ConnectResult GageConnection::failEmbedded(const QString &path, const QString &reason)
{
    close();
    ConnectResult result;
    result.status = ConnectStatus::DatabaseNotFound;
    result.instruction = QStringLiteral("Database Not Found");
    // The reason, when there is one, follows the path on a new line.
    result.content = reason.isEmpty() ? path : path + QStringLiteral("\r\n") + reason;
    return result;
}

ConnectResult GageConnection::failReadOnly(const QString &path, const QString &explanation)
{
    close();
    ConnectResult result;
    result.status = ConnectStatus::DatabaseReadOnly;
    result.instruction = QStringLiteral("Database Read-Only");
    result.content = explanation.isEmpty() ? path : explanation;
    return result;
}

bool GageConnection::isSqliteReadOnly() const
{
    // Only the QSQLITE driver hands out a "sqlite3*" handle; any other driver or an invalid handle
    // counts as writable here.
    const QVariant handle = database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    // The QVariant holds the pointer itself. sqlite3_db_readonly gives 1 for read-only, 0 for
    // writable and -1 for an unknown database name, so only 1 counts.
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    return db && sqlite3_db_readonly(db, "main") == 1;
}

ConnectResult GageConnection::openEmbedded(const QString &path, bool createIfMissing)
{
    close();
    databaseType_ = DatabaseType::Access;
    kind_ = DatabaseKind::Access;
    dialect_ = SqlDialect::create(Engine::Sqlite);
    databaseFile_ = path;
    connectionString_ = AccessConnectionString(path);

    const FileFormat format = DetectFileFormat(path);
    if (format == FileFormat::AccessJet)
        return failEmbedded(path, QStringLiteral("The file is a Microsoft Access database. Calvora on this system keeps "
                                                 "its data in an SQLite database file: choose another file, or reach "
                                                 "the data through ODBC."));
    if (format == FileFormat::Unknown)
        return failEmbedded(path, QStringLiteral("The file is not a Calvora database, or it cannot be read."));
    // A missing or zero-byte file is built from scratch: a zero-byte file with createIfMissing
    // true gets the whole schema written into it.
    const bool create = format == FileFormat::Missing || format == FileFormat::Empty;
    if (create && !createIfMissing)
        return failEmbedded(path, format == FileFormat::Empty
                                      ? QStringLiteral("The file is empty: it holds no Calvora database.")
                                      : QStringLiteral("The file does not exist."));
    if (create && !QFileInfo(path).absoluteDir().exists())
        return failEmbedded(path, QStringLiteral("The folder does not exist."));
    if (create && QFileInfo::exists(CompactionTempFile(path))) {
        // A compaction that was interrupted may have left the only copy of the data in
        // the temporary file; a new empty database here would hide it.
        const QString temp = CompactionTempFile(path);
        return failEmbedded(path, QStringLiteral("The database file is missing, but %1 is there: a compaction of the "
                                                 "database was interrupted, and that file holds the compacted data. "
                                                 "Rename %1 to %2, then start Calvora again.")
                                      .arg(temp, QFileInfo(path).fileName()));
    }
    // Write access is checked only for an existing file; a new file depends on the folder check
    // above.
    if (!create) {
        const QString problem = WriteAccessProblem(path);
        if (!problem.isEmpty())
            return failReadOnly(path, problem);
    }

    // Locked under the file's real name, the name Shrinkwell locks.
    const QByteArray lockName = path.startsWith(QLatin1String("/proc/self/fd/")) ? RealFileName(path) : QFile::encodeName(path);
    // acquire failing while inUse reports that another holder has the lock; failing for any other
    // reason lets the open go on.
    if (!fileLock_.acquire(lockName.toStdString(), DatabaseLock::Mode::Shared) && fileLock_.inUse())
        return failEmbedded(path, QStringLiteral("Shrinkwell is compacting the database. Start again when it has "
                                                 "finished."));
    // Without a lock file (a folder this user may not write to) the database is still
    // used; the lock only keeps Shrinkwell away.
    {
        // busy timeout 5000 makes SQLite wait up to five seconds on a locked database before it
        // fails a statement.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString error = errorText(db.lastError());
            return failEmbedded(path, error);
        }
    }
    // SQLite falls back to reading when the file cannot be opened for writing (a
    // read-only mount, for example), which the checks above do not always see.
    if (!create && isSqliteReadOnly())
        return failReadOnly(path, QStringLiteral("The database file %1 can only be read: Calvora must write to it. "
                                                 "Ask for write access to the file, its folder and the disk it is on.")
                                      .arg(QFileInfo(path).absoluteFilePath()));
    ConnectResult result;
    try {
        // Reading the schema version fails at once on a file that is not a database.
        execute(QStringLiteral("PRAGMA schema_version"));
        // Network file systems get the rollback journal instead of WAL, which needs memory shared
        // between processes on one machine.
        if (IsOnNetworkFileSystem(path)) {
            execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
            result.warning = QStringLiteral(
                "The database file is on a network file system. Several computers sharing one database file "
                "can damage it: a database server reached through ODBC is the safe choice for several computers.");
        } else {
            execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        execute(QStringLiteral("PRAGMA foreign_keys=OFF"));
        if (create) {
            CreateGageSchema(*this);
            result.created = true;
        }
    } catch (const DatabaseError &e) {
        close();
        // Only a file this call created is deleted; an existing file that failed to open is left
        // as it was.
        if (format == FileFormat::Missing)
            QFile::remove(path);
        return failEmbedded(path, e.message());
    }
    result.status = ConnectStatus::Connected;
    return result;
}

// Returns an empty string on success and the driver's message otherwise. The connect string is
// kept so reconnectIfLost can tell an ODBC connection that the driver closed.
QString GageConnection::openOdbc(const QString &connectString)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
    db.setDatabaseName(connectString);
    odbcConnectString_ = connectString;
    odbcReaderState_ = {};
    lost_ = false;
    return db.open() ? QString() : errorText(db.lastError());
}

void *GageConnection::odbcHandle() const
{
    const QSqlDatabase db = database();
    if (db.driverName() != QLatin1String("QODBC") || !db.driver())
        return nullptr;
    // QODBC hands out its connection handle (SQLHDBC) as a QVariant. The name it registers
    // the type under differs between Qt versions ("SQLHANDLE", "void*"), so the handle is
    // recognised as any pointer-sized pointer type, not by the name.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || handle.isNull())
        return nullptr;
    const QMetaType type = handle.metaType();
    const QByteArray typeName(type.name());
    // A type counts as a pointer by its flags or by either handle name, whatever the name the
    // driver registered.
    const bool pointer = type.flags().testFlag(QMetaType::IsPointer) || typeName == "SQLHANDLE" ||
                         typeName == "SQLHDBC";
    // The size must equal that of SQLHDBC so that the dereference below reads exactly one handle.
    if (!pointer || type.sizeOf() != qsizetype(sizeof(SQLHDBC)))
        return nullptr;
    return *static_cast<const SQLHDBC *>(handle.constData());
}

// Always throws. The lost mark lets the next statement outside a transaction reconnect, while
// statements inside one keep failing.
void GageConnection::fail(const QSqlError &error)
{
    // The driver marks its connection dead once talking to the server failed; asking
    // it costs nothing and, unlike a test statement, works inside a failed transaction.
    if (SQLHDBC hdbc = odbcHandle()) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE) {
            lost_ = true;
            throw ConnectionLostError(errorText(error));
        }
    }
    throw DatabaseError(errorText(error));
}

// Called before each statement and at the outermost begin; loss is detected either by a closed
// ODBC connection or by a mark fail has set.
void GageConnection::reconnectIfLost()
{
    // The ODBC driver closes a connection whose server went away.
    if (!odbcConnectString_.isEmpty() && QSqlDatabase::contains(connectionName_) && !database().isOpen())
        lost_ = true;
    if (!lost_)
        return;
    // A transaction that was open when the server went is gone with it: only a new
    // command, outside any transaction, may start over on a new connection.
    if (transactionDepth_ > 0)
        throw ConnectionLostError(QStringLiteral("the transaction was broken off"));
    QSqlDatabase db = database();
    db.close();
    // Reopens the same named connection, which keeps the connect string and options set at the
    // first open.
    if (!db.open())
        throw ConnectionLostError(errorText(db.lastError()));
    lost_ = false;
}

QString GageConnection::queryDbmsName() const
{
    if (!isOpen())
        return {};
    const QSqlDatabase db = database();
    if (db.driverName() != QLatin1String("QODBC") || !db.driver())
        return {};
    SQLHDBC hdbc = odbcHandle();
    if (!hdbc)
        return {};
    // One byte is held back from the buffer length so the name stays zero-terminated even when the
    // driver truncates it.
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name - 1, &length)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name)).trimmed();
}

ConnectResult GageConnection::openFileDsn(const QString &dsnPath)
{
    close();
    databaseType_ = DatabaseType::Odbc;
    databaseFile_.clear();
    const FileDsn dsn = ReadFileDsn(dsnPath);
    connectionString_ = FileDsnConnectionString(dsnPath);
    // A path that is no file DSN at all (missing, a folder, not an INI file) is
    // reported as such, not with a driver's message about what it could not reach.
    if (!QFileInfo(dsnPath).isFile() || !IsFileDsn(dsn)) {
        ConnectResult result;
        result.status = ConnectStatus::FileDsnNotFound;
        result.instruction = QStringLiteral("File DSN Not Found");
        result.content = dsnPath;
        return result;
    }

    // The registered driver name is chosen by whoever installed the driver, so it only
    // guesses the engine; the DBMS name the driver reports decides the dialect.
    // DatabaseKind keeps following the driver name.
    const OdbcEngineConnect opened = OpenOdbcForEngine(
        dsn.driver,
        [&](const QString &options) { return openOdbc(OdbcDriverConnectString(dsn, options)); },
        [&] { return queryDbmsName(); });
    ConnectResult result;
    if (!opened.ok) {
        close();
        result.status = ConnectStatus::OdbcDatabaseNotFound;
        result.instruction = QStringLiteral("ODBC Database Not Found");
        // The message shows the DSN for diagnosis, never the password in it.
        result.content = MaskDsnSecrets(opened.error + QStringLiteral("\r\n") + connectionString_ + QStringLiteral("\r\n")
                                        + dsn.text);
        return result;
    }
    // The dialect follows the engine that the open reported, while kind_ below follows the driver
    // name.
    dialect_ = SqlDialect::create(opened.engine);
    result.driverLine = dsn.driver;
    kind_ = DatabaseKindFromDriver(dsn.driver);
    result.status = ConnectStatus::Connected;
    return result;
}

void GageConnection::bindAll(QSqlQuery &query, const QVariantList &params) const
{
    for (const QVariant &value : params) {
        // Strings, dates, times and booleans are converted by the dialect; integers, doubles, byte
        // arrays and any other value are bound unchanged.
        FieldType type = FieldType::Blob;  // leaves the value as it is
        switch (value.metaType().id()) {
        case QMetaType::QString: type = FieldType::Text; break;
        case QMetaType::QDate: type = FieldType::Date; break;
        case QMetaType::QDateTime: type = FieldType::DateTime; break;
        case QMetaType::QTime: type = FieldType::Time; break;
        case QMetaType::Bool: type = FieldType::Boolean; break;
        default: break;
        }
        query.addBindValue(type == FieldType::Blob ? value : dialect_->toDatabase(value, type));
    }
}

QSqlQuery GageConnection::execute(const QString &sql, const QVariantList &params)
{
    reconnectIfLost();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("The database is not connected."));
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Without parameters the text runs directly; with them it is prepared and bound by position,
    // so execute("... WHERE id=?", {12}) binds 12 as given.
    if (params.isEmpty()) {
        if (!query.exec(sql))
            fail(query.lastError());
        return query;
    }
    if (!query.prepare(sql))
        fail(query.lastError());
    bindAll(query, params);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

bool GageConnection::ExecuteSql(const QString &sql)
{
    // The hook runs on every exit, including blank SQL and a thrown error.
    CursorRestorer restore{cursorRestorer_};
    if (sql.trimmed().isEmpty())
        return false;
    QSqlQuery query = execute(sql);
    // true only when at least one row changed; no change, or a driver that reports -1, gives
    // false.
    return query.numRowsAffected() > 0;
}

QSqlQuery GageConnection::select(const QString &sql, const QVariantList &params)
{
    return execute(sql, params);
}

QVariant GageConnection::lastInsertId(const QString &table, const QSqlQuery &insert)
{
    // An empty query from the dialect means the key is read from the insert query itself;
    // otherwise a separate statement fetches it.
    const QString sql = dialect_->lastInsertIdQuery(table);
    if (sql.isEmpty()) {
        const QVariant id = insert.lastInsertId();
        if (!id.isValid())
            throw DatabaseError(QStringLiteral("The database did not report the key of the new row."));
        return id;
    }
    QSqlQuery query = execute(sql);
    if (!query.next())
        throw DatabaseError(QStringLiteral("The database did not report the key of the new row."));
    return query.value(0);
}

QStringList GageConnection::columnNames(const QString &table)
{
    QStringList names;
    for (const FieldInfo &f : columnInfos(table))
        names << f.name;
    return names;
}

std::vector<FieldInfo> GageConnection::columnInfos(const QString &table)
{
    std::vector<FieldInfo> infos;
    // A closed connection or a name that fails the identifier check gives an empty list instead of
    // reaching the SQL text.
    if (!isOpen() || !SqlDialect::isSafeIdentifier(table))
        return infos;

    // Table names compare without regard to case; if several matched, the last would win.
    const TableDef *known = nullptr;
    for (const TableDef &t : GageSchema())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            known = &t;
    auto knownColumn = [&](const QString &name) -> const ColumnDef * {
        if (!known) return nullptr;
        for (const ColumnDef &c : known->columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    };

    if (dialect_->engine() == Engine::Sqlite && database().driverName() == QLatin1String("QSQLITE")) {
        QSqlQuery q = execute(QStringLiteral("PRAGMA table_info(%1)").arg(dialect_->quoteIdentifier(table)));
        while (q.next()) {
            FieldInfo f;
            f.name = q.value(1).toString();
            const QString declared = q.value(2).toString();
            f.type = q.value(5).toInt() > 0 && declared.contains(QLatin1String("INT"), Qt::CaseInsensitive)
                         ? FieldType::Key
                         : fieldTypeFromDeclaration(declared);
            const int open = declared.indexOf(QLatin1Char('('));
            // The size is the first number inside the parentheses: "VARCHAR(50)" gives 50,
            // "CHAR(10,2)" gives 10.
            if (f.type == FieldType::Text && open > 0)
                f.size = declared.mid(open + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).toInt();
            // The schema's definition overrides what the database declares, and its size does only
            // when nonzero.
            if (const ColumnDef *c = knownColumn(f.name)) {
                f.type = c->type;
                if (c->size) f.size = c->size;
            }
            infos.push_back(f);
        }
        return infos;
    }

    // The columns of an empty result: every driver reports these, while catalog calls
    // (SQLColumns) differ between drivers in how they want catalog and schema names.
    QSqlQuery probe(database());
    // A failed probe returns an empty list rather than throwing.
    if (!probe.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(dialect_->quoteIdentifier(table))))
        return infos;
    const QSqlRecord record = probe.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        FieldInfo f;
        f.name = field.name();
        switch (field.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: f.type = FieldType::Integer; break;
        case QMetaType::Double:
        case QMetaType::Float: f.type = FieldType::Float; break;
        case QMetaType::Bool: f.type = FieldType::Boolean; break;
        case QMetaType::QDate: f.type = FieldType::Date; break;
        case QMetaType::QTime: f.type = FieldType::Time; break;
        case QMetaType::QDateTime: f.type = FieldType::DateTime; break;
        case QMetaType::QByteArray: f.type = FieldType::Blob; break;
        default:
            // A length of 1 to 4000 makes Text of that size: 255 gives Text(255), while 0
            // (unknown) or 8000 gives Memo with size 0.
            f.type = field.length() > 0 && field.length() <= 4000 ? FieldType::Text : FieldType::Memo;
            f.size = f.type == FieldType::Text ? field.length() : 0;
        }
        if (const ColumnDef *c = knownColumn(f.name)) {
            f.type = c->type;
            if (c->size) f.size = c->size;
        }
        infos.push_back(f);
    }
    return infos;
}

void GageConnection::beginTransaction()
{
    // Post-increment: depth 0 goes to 1 and starts the transaction, 1 goes to 2 and only counts.
    if (transactionDepth_++ > 0)
        return;
    ++transactionSerial_;
    rollbackOnly_ = false;
    // Any failure resets the depth, so a failed begin leaves no level open for a later commit to
    // close.
    try {
        reconnectIfLost();
    } catch (...) {
        transactionDepth_ = 0;
        throw;
    }
    const QString begin = dialect_->beginWriteTransaction();
    // SQLite runs the dialect's own begin statement; other drivers, or an empty statement, use
    // QSqlDatabase::transaction.
    if (!begin.isEmpty() && database().driverName() == QLatin1String("QSQLITE")) {
        try {
            execute(begin);
        } catch (...) {
            transactionDepth_ = 0;
            throw;
        }
        return;
    }
    if (!database().transaction()) {
        transactionDepth_ = 0;
        fail(database().lastError());
    }
}

void GageConnection::commitTransaction()
{
    if (transactionDepth_ <= 0)
        return;
    // An inner commit only lowers the depth; its work is committed or undone with the outer level.
    if (--transactionDepth_ > 0)
        return;
    const bool sqlite = database().driverName() == QLatin1String("QSQLITE");
    // Some drivers report a commit on a connection that is gone as done.
    if (lost_)
        throw ConnectionLostError(QStringLiteral("the transaction was broken off"));
    // Set by an inner rollback: begin, begin, rollback (depth 1), commit (depth 0) undoes
    // everything and throws.
    if (rollbackOnly_) {
        rollbackOnly_ = false;
        if (sqlite) execute(QStringLiteral("ROLLBACK"));
        else database().rollback();
        throw DatabaseError(QStringLiteral("The changes were undone because part of them failed."));
    }
    if (sqlite) {
        execute(QStringLiteral("COMMIT"));
        return;
    }
    if (!database().commit())
        fail(database().lastError());
}

void GageConnection::rollbackTransaction()
{
    if (transactionDepth_ <= 0)
        return;
    // An inner rollback cannot undo only its own part, so it marks the whole transaction for the
    // outer commit to undo.
    if (--transactionDepth_ > 0) {
        rollbackOnly_ = true;
        return;
    }
    rollbackOnly_ = false;
    // A closed connection has no transaction left to roll back.
    if (!isOpen())
        return;
    if (database().driverName() == QLatin1String("QSQLITE")) {
        // A direct query bypasses execute, so rolling back neither reconnects nor throws; its
        // result is ignored.
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
        return;
    }
    database().rollback();
}

}  // namespace calvora
