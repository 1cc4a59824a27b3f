#pragma once

#include <QString>
#include <QVariantList>
#include <vector>

#include "db/FieldType.h"
#include "db/RowStore.h"

namespace calvora {

// Reads the rows of a query through the ODBC API in blocks of rows, the counterpart of
// ReadSqliteRows for database servers. Qt's ODBC driver fetches one row at a time and
// asks the driver for every cell separately through a QVariant, which made opening the
// gage list on a server many times slower than the server's own client.
//
// What the reader learnt about a connection's driver on its first read; kept with the
// connection (GageConnection::odbcReaderState) and forgotten when it connects again.
struct OdbcReaderState {
    bool probed = false;
    // SQL_C_CHAR text comes as UTF-8 (MariaDB's driver): it is then read as bytes, which
    // saves the driver's per-cell conversion to UTF-16; else as UTF-16 (psqlODBC's
    // Unicode driver gives SQL_C_CHAR in the locale's code page).
    bool narrowTextIsUtf8 = false;
};

// connectionHandle is the SQLHDBC of an open QODBC connection (GageConnection::
// odbcHandle). Appends the rows to store (whose columns have the given types), with the
// values the Qt path and the dialect's conversion would give.
//
// Returns false, never throws, when the block read cannot be done: a column whose
// database type this reader does not convert, a parameter of a type it does not bind, a
// driver that refuses block fetches, or any ODBC error (a bad statement included). The
// store may then hold some rows; the caller starts again on a fresh store through Qt,
// which reports errors in the usual way.
bool ReadOdbcRows(void *connectionHandle, OdbcReaderState &state, const QString &sql, const QVariantList &params,
                  const std::vector<FieldType> &types, RowStore &store);

}  // namespace calvora
