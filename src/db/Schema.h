#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

class GageConnection;

struct ColumnDef {
    QString name;
    FieldType type;
    int size = 0;
    bool optional = false;  // used by the program only when the table has it
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QString key;  // key column, empty for tables keyed by a text column
};

// The tables and columns the program names. New databases also get the optional
// columns and a few everyday user columns, so a fresh installation is usable at once.
const std::vector<TableDef> &GageSchema();

// The permission names, in the order in which they are applied: the ten the program
// always had, then the later ones.
const QStringList &PermissionNames();

struct SchemaCheck {
    QStringList missingTables;
    QStringList missingColumns;          // "table.column" of required columns
    QStringList missingOptionalColumns;  // "table.column"
    bool ok() const { return missingTables.isEmpty() && missingColumns.isEmpty(); }
};

// Creates every table, index, default layout row and permission row in one transaction.
// Throws DatabaseError on failure (nothing is left half-created).
void CreateGageSchema(GageConnection &connection);

// Reports what the database lacks compared with the schema. Throws DatabaseError when
// the database cannot be read at all.
SchemaCheck CheckGageSchema(GageConnection &connection);

}  // namespace calvora
