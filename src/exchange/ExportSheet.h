#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

class Dataset;
class GageConnection;

// Rows to be written to a file: a header, the column types and typed values. Built from
// a table (the console's export) or from what a grid shows (its columns in its order,
// its filter and sort).
struct ExportSheet {
    QString name;                 // the worksheet's name
    QStringList headers;
    std::vector<FieldInfo> columns;
    std::vector<std::vector<QVariant>> rows;
};

// The visible rows of an open data set, in its filter and order, with the given
// columns (all columns when empty) in the given order.
ExportSheet SheetFromDataset(const Dataset &dataset, const QStringList &columns = {},
                             const QStringList &headers = {});

// The tables whose rows belong to a gage (test points, calibrations) are exported with
// the gage's serial number and suffix in front, so that an import into another database
// finds the gage again. testpointresults also gets its calibration's date and its test
// point's text.
bool TableIsLinkedToGage(const QString &table);

struct TableSheet {
    ExportSheet sheet;
    QString problem;  // an unknown table or a bad filter; empty when all went well
};

// A table's rows ordered by its key, optionally filtered (FilterExpression's syntax).
// A DatabaseError from reading passes through.
TableSheet ReadTableSheet(GageConnection &connection, const QString &table, const QString &filter);

}  // namespace calvora
