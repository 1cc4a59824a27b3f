#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "common/DatabaseLock.h"
#include "db/DatabaseKind.h"
#include "db/FieldType.h"
#include "db/OdbcRowReader.h"
#include "db/RowChangeLog.h"
#include "db/SqlDialect.h"
#include "settings/DatabaseType.h"

namespace calvora {

// What ConnectGageDatabase needs of the settings read at start-up.
struct ConnectionSettings {
    DatabaseType databaseType = DatabaseType::Access;
    QString databaseFile;        // the "Access Database File" setting, already made absolute
    QString dsnFile;             // the DSNFile setting
    QString userDataFolder;      // ends in '/'
};

enum class ConnectStatus { Connected, DatabaseNotFound, FileDsnNotFound, OdbcDatabaseNotFound, DatabaseReadOnly };

struct ConnectResult {
    ConnectStatus status = ConnectStatus::DatabaseNotFound;
    QString instruction;  // the message dialog's instruction on failure
    QString content;      // the message dialog's content on failure; for DatabaseReadOnly
                          // the whole explanation, shown as an error
    QString driverLine;   // shown in the "Driver:" line of the database settings page:
                          // "SQLite 3.x.y" for the embedded file, else the DSN's driver
    QString warning;      // a non-fatal notice, e.g. a database file on a network share
    bool created = false; // a new embedded database file was created
    bool ok() const { return status == ConnectStatus::Connected; }
};

// The one connection to the gage database. Owns the SQL dialect of the engine actually
// connected; every command reaches the database through this object.
class GageConnection {
public:
    GageConnection();
    ~GageConnection();
    GageConnection(const GageConnection &) = delete;
    GageConnection &operator=(const GageConnection &) = delete;

    // Connects as the settings say: the embedded database file (created with the full
    // schema when missing) or the file DSN.
    ConnectResult ConnectGageDatabase(const ConnectionSettings &settings);

    // The embedded database file alone, as calvora-admin and the tests use it.
    // createIfMissing also turns an existing empty file into a new database.
    ConnectResult openEmbedded(const QString &path, bool createIfMissing = true);
    ConnectResult openFileDsn(const QString &dsnPath);

    bool isOpen() const;
    void close();
    // True after a statement found the server gone (ConnectionLostError), until the
    // connection is made again: the next statement outside a transaction reconnects
    // first, or throws ConnectionLostError while the server is still away.
    bool connectionLost() const { return lost_; }

    DatabaseKind databaseKind() const { return kind_; }
    DatabaseType databaseType() const { return databaseType_; }
    const SqlDialect &dialect() const { return *dialect_; }
    QSqlDatabase database() const;
    // The connection string as shown to users.
    QString connectionString() const { return connectionString_; }
    QString databaseFile() const { return databaseFile_; }
    // The ODBC connection handle (SQLHDBC) for readers that talk to the driver directly;
    // null for other drivers.
    void *odbcHandle() const;
    OdbcReaderState &odbcReaderState() { return odbcReaderState_; }

    // Runs a statement with bound values; throws DatabaseError on failure.
    QSqlQuery execute(const QString &sql, const QVariantList &params = {});
    // Runs a statement; true when it reports more than 0 affected rows. An empty text
    // does nothing and returns false. Errors throw DatabaseError.
    bool ExecuteSql(const QString &sql);
    // Called when ExecuteSql ends, failed or not: the GUI puts the normal cursor back.
    void setCursorRestorer(std::function<void()> hook) { cursorRestorer_ = std::move(hook); }
    // A forward-only query positioned before its first row; throws DatabaseError.
    QSqlQuery select(const QString &sql, const QVariantList &params = {});
    // The key the database assigned to the row just inserted into table.
    QVariant lastInsertId(const QString &table, const QSqlQuery &insert);

    // Column names in table order; empty when the table does not exist.
    QStringList columnNames(const QString &table);
    // Columns with their logical types: the schema's types for the columns the program
    // knows, the database's declaration for the others.
    std::vector<FieldInfo> columnInfos(const QString &table);

    // Nested calls join the outermost transaction; see Transaction.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return transactionDepth_ > 0; }
    // Counts the outermost transactions begun: two writes that see the same number are
    // in one transaction.
    quint64 transactionSerial() const { return transactionSerial_; }

    // The log told of every row the program writes on this connection (the audit trail);
    // none by default. Shared: the connection keeps it alive while attached.
    void setChangeLog(std::shared_ptr<RowChangeLog> log) { changeLog_ = std::move(log); }
    RowChangeLog *changeLog() const { return changeLog_.get(); }
    // The attached log when it records changes of table, else null.
    RowChangeLog *changeLogFor(const QString &table) const
    {
        return changeLog_ && changeLog_->records(table) ? changeLog_.get() : nullptr;
    }

private:
    ConnectResult failEmbedded(const QString &path, const QString &reason);
    ConnectResult failReadOnly(const QString &path, const QString &explanation);
    bool isSqliteReadOnly() const;
    // Why the driver could not connect; empty once it did.
    QString openOdbc(const QString &connectString);
    QString queryDbmsName() const;
    // Throws for a failed statement: ConnectionLostError when the server is gone.
    [[noreturn]] void fail(const QSqlError &error);
    void reconnectIfLost();
    void bindAll(QSqlQuery &query, const QVariantList &params) const;

    QString connectionName_;
    std::unique_ptr<SqlDialect> dialect_;
    DatabaseKind kind_ = DatabaseKind::Access;
    DatabaseType databaseType_ = DatabaseType::Access;
    QString connectionString_;
    QString databaseFile_;
    std::function<void()> cursorRestorer_;
    // Held shared while an embedded database is connected, so that Shrinkwell does not
    // replace the file under this program.
    DatabaseLock fileLock_;
    int transactionDepth_ = 0;
    quint64 transactionSerial_ = 0;
    std::shared_ptr<RowChangeLog> changeLog_;
    QString odbcConnectString_;  // as last connected, for reconnecting
    OdbcReaderState odbcReaderState_;
    bool lost_ = false;
    bool rollbackOnly_ = false;
};

}  // namespace calvora
