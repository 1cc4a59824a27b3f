/*
 * Imports CSV text into one of three tables in phases. First the header is mapped to table
 * columns. Next every stored row is read into a hash under its match key. Then each line is
 * planned as an insert, an update, unchanged or refused. Only after all lines are planned does
 * write() run, as one transaction, and only when nothing blocks it and it is not a dry run. For
 * tables other than gagemaster, each row finds its gage through the gagesn and suffix columns,
 * which are looked up in gagemaster, used for matching and never stored. Keys from the file and
 * from the database are both built as CellText strings, so they match on text form, not on
 * QVariant type.
 */
#include "exchange/TableImport.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

#include "db/DatasetReading.h"
#include "db/DatasetRows.h"
#include "db/DatasetSql.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "exchange/CellText.h"
#include "exchange/CsvText.h"

namespace calvora {

namespace {

// A control character joins key parts, so "ab"+"c" and "a"+"bc" give different keys as long as no
// value contains it.
const QChar kKeySeparator(0x1f);

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A column of the file: a column of the table, or the gage's serial number or suffix
// that links a test point or calibration to its gage.
struct FileColumn {
    // The position in the CSV record. It differs from the index in columns_ once a duplicate or
    // unknown header column has been skipped.
    int fileIndex = -1;
    FieldInfo field;
    bool link = false;    // gagesn/suffix of a linked table: finds the gage, not stored
    // Ignored columns are neither parsed nor written.
    bool ignored = false;  // assigned by the database
};

// One accepted line. storedKey is set only when the line matched a stored row, and changed is
// filled only then.
struct PlannedRow {
    int line = 0;
    std::vector<QVariant> values;  // per FileColumn
    std::optional<QVariant> storedKey;
    std::vector<int> changed;      // FileColumn indexes to update
    QVariant gageId;
};

// key is invalid when the table has no Key-typed column.
struct StoredRow {
    QVariant key;
    std::vector<QVariant> values;  // per table column
};

class Importer {
public:
    Importer(GageConnection &c, const TableImportOptions &o) : connection_(c), options_(o) {}

    // The phases must run in this order: the header mapping sets keyColumns_, which readStored
    // needs to key the stored rows, and planLine needs both.
    TableImportResult run(const QByteArray &csv)
    {
        // The table name is matched without regard to case and then used in lower case.
        if (!ImportableTables().contains(options_.table.toLower()))
            return fail(QStringLiteral("%1 cannot be imported; use one of %2.")
                            .arg(options_.table, ImportableTables().join(QStringLiteral(", "))));
        table_ = options_.table.toLower();
        linked_ = table_ != QLatin1String("gagemaster");
        fields_ = connection_.columnInfos(table_);
        if (fields_.empty())
            return fail(QStringLiteral("The database has no table %1.").arg(table_));
        // When several fields are of type Key, the last one becomes keyField_.
        for (const FieldInfo &f : fields_)
            if (f.type == FieldType::Key)
                keyField_ = f.name;
        const CsvDocument doc = ParseCsv(csv);
        if (!doc.error.isEmpty())
            return fail(QStringLiteral("Line %1: %2.").arg(doc.errorLine).arg(doc.error));
        if (doc.records.empty())
            return fail(QStringLiteral("The file is empty: a header line of column names is expected."));
        // mapHeader returns false only after fail(), so result_ already says NotImported. Unknown
        // or repeated columns instead set headerRefused_ and carry on.
        if (!mapHeader(doc.records.front()))
            return result_;
        readStored();
        for (size_t i = 1; i < doc.records.size(); ++i)
            planLine(doc.records[i]);
        // With skipBad, refused lines and refused header columns are left out and the rest is
        // written. Without it, any of them stops the write.
        const bool blocked = (result_.refused > 0 || headerRefused_) && !options_.skipBad;
        if (blocked) {
            result_.status = ImportStatus::Refused;
        } else if (options_.dryRun) {
            result_.status = ImportStatus::Checked;
        } else {
            write();
            result_.status = ImportStatus::Written;
        }
        return result_;
    }

private:
    TableImportResult fail(const QString &why)
    {
        result_.status = ImportStatus::NotImported;
        result_.error = why;
        return result_;
    }

    void problem(int line, const QString &column, const QString &reason)
    {
        result_.problems.push_back({line, column, reason});
    }

    // A linear search without regard to case; -1 means the table has no such column.
    int tableColumn(const QString &name) const
    {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    bool mapHeader(const CsvRecord &header)
    {
        // Every data line must have exactly this many fields, or planLine refuses it.
        headerSize_ = int(header.fields.size());
        QStringList seen;
        for (qsizetype i = 0; i < header.fields.size(); ++i) {
            const QString name = columnName(header.fields[i].trimmed());
            // Names are compared after aliases are resolved, so "gagesn" next to a caption aliased
            // to gagesn is reported as named twice.
            if (seen.contains(name, Qt::CaseInsensitive)) {
                problem(header.line, name, QStringLiteral("column named twice"));
                headerRefused_ = true;
                continue;
            }
            seen << name;
            FileColumn column;
            column.fileIndex = int(i);
            // The link columns get the sizes 50 and 10, which ParseCellText uses on their cells.
            if (linked_ && (sameName(name, "gagesn") || sameName(name, "suffix"))) {
                column.link = true;
                column.field = {sameName(name, "gagesn") ? QStringLiteral("gagesn") : QStringLiteral("suffix"),
                                FieldType::Text, sameName(name, "gagesn") ? 50 : 10};
            } else {
                const int index = tableColumn(name);
                if (index < 0) {
                    problem(header.line, name, QStringLiteral("unknown column"));
                    headerRefused_ = true;
                    continue;
                }
                column.field = fields_[size_t(index)];
                column.ignored = column.field.type == FieldType::Key || (linked_ && sameName(name, "gage_id"));
                if (column.ignored)
                    result_.ignoredColumns << column.field.name;
            }
            columns_.push_back(column);
        }
        // Every key column must be in the file and not ignored. For testpoints the default needs
        // gagesn, suffix and test_point, so a file without a suffix column fails here.
        const QStringList key = options_.key.isEmpty() ? DefaultImportKey(table_) : options_.key;
        for (const QString &k : key) {
            const int c = fileColumn(k.trimmed());
            if (c < 0 || columns_[size_t(c)].ignored) {
                fail(QStringLiteral("The file has no column %1 to match rows on.").arg(k.trimmed()));
                return false;
            }
            keyColumns_.push_back(c);
        }
        if (linked_) {
            // gagesn is required to find the gage; the suffix column is optional only under a
            // custom key that leaves it out.
            gagesnColumn_ = fileColumn(QStringLiteral("gagesn"));
            suffixColumn_ = fileColumn(QStringLiteral("suffix"));
            if (gagesnColumn_ < 0) {
                fail(QStringLiteral("The file has no column gagesn to find each row's gage."));
                return false;
            }
        }
        return true;
    }

    // A header name as a column name: an alias (a grid's caption) gives way to its column.
    QString columnName(const QString &name) const
    {
        // A real column name, gagesn or suffix wins over an alias of the same spelling; otherwise
        // the first alias that matches without regard to case gives the column.
        if (tableColumn(name) >= 0 || sameName(name, "gagesn") || sameName(name, "suffix"))
            return name;
        for (auto it = options_.headerAliases.constBegin(); it != options_.headerAliases.constEnd(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return name;
    }

    int fileColumn(const QString &name) const
    {
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].field.name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    static QString gageKey(const QVariant &serial, const QVariant &suffix)
    {
        return CellText(serial, FieldType::Text) + kKeySeparator + CellText(suffix, FieldType::Text);
    }

    // Builds a stored row's key in the same text form as planLine does for file lines. A link
    // column takes its part from the gage that the row's gage_id points to, and an unknown gage_id
    // gives empty parts.
    QString storedKeyText(const StoredRow &row) const
    {
        QStringList parts;
        for (int c : keyColumns_) {
            const FileColumn &column = columns_[size_t(c)];
            if (column.link) {
                const auto gage = gagesById_.value(row.values[size_t(tableColumn(QStringLiteral("gage_id")))].toLongLong());
                parts << (sameName(column.field.name, "gagesn") ? gage.first : gage.second);
            } else {
                const int t = tableColumn(column.field.name);
                parts << CellText(row.values[size_t(t)], column.field.type);
            }
        }
        return parts.join(kKeySeparator);
    }

    // The stored rows are read as the data sets read them (ReadTableRows): Qt's ODBC
    // driver cuts texts with accents short on MariaDB, which made every such row look
    // changed.
    void readStored()
    {
        // gagesById_ rebuilds link keys for stored rows, and gageIds_ resolves file lines to gage
        // ids. When two gages share a serial number and suffix, the first one read is kept.
        const SqlDialect &d = connection_.dialect();
        if (linked_) {
            const std::vector<FieldInfo> gageFields{{QStringLiteral("gage_id"), FieldType::Key, 0},
                                                    {QStringLiteral("gagesn"), FieldType::Text, 0},
                                                    {QStringLiteral("suffix"), FieldType::Text, 0}};
            DatasetRows gages;
            ReadTableRows(connection_,
                          {QStringLiteral("SELECT %1, %2, %3 FROM %4")
                               .arg(d.quoteIdentifier(QStringLiteral("gage_id")), d.quoteIdentifier(QStringLiteral("gagesn")),
                                    d.quoteIdentifier(QStringLiteral("suffix")), d.quoteIdentifier(QStringLiteral("gagemaster"))),
                           {}},
                          gageFields, gages);
            for (int r = 0; r < gages.size(); ++r) {
                const qint64 id = gages.cell(r, 0).toLongLong();
                const QString sn = CellText(gages.cell(r, 1), FieldType::Text);
                const QString sx = CellText(gages.cell(r, 2), FieldType::Text);
                gagesById_.insert(id, {sn, sx});
                const QString k = sn + kKeySeparator + sx;
                if (!gageIds_.contains(k))
                    gageIds_.insert(k, id);
            }
        }
        QStringList names;
        for (const FieldInfo &f : fields_)
            names << d.quoteIdentifier(f.name);
        DatasetRows rows;
        ReadTableRows(connection_,
                      {QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), d.quoteIdentifier(table_)), {}},
                      fields_, rows);
        for (int r = 0; r < rows.size(); ++r) {
            StoredRow row;
            row.values = rows.cells(r, int(fields_.size()));
            // Without a Key-typed field the stored key stays invalid.
            if (!keyField_.isEmpty())
                row.key = row.values[size_t(tableColumn(keyField_))];
            const QString k = storedKeyText(row);
            // Stored rows that share a key keep only the first one read, and updates go to that
            // row.
            if (!stored_.contains(k))
                stored_.insert(k, std::move(row));
        }
    }

    void planLine(const CsvRecord &record)
    {
        // Each check below runs only if the earlier ones added no problem, and the count decides
        // at the end whether the line is refused.
        const int problemsBefore = int(result_.problems.size());
        // A line with the wrong field count is refused before any cell is parsed.
        if (record.fields.size() != headerSize_) {
            problem(record.line, QString(),
                    QStringLiteral("%1 fields where the header has %2").arg(record.fields.size()).arg(headerSize_));
            ++result_.refused;
            return;
        }
        PlannedRow row;
        row.line = record.line;
        row.values.resize(columns_.size());
        for (size_t i = 0; i < columns_.size(); ++i) {
            const FileColumn &c = columns_[i];
            // Ignored columns keep an invalid QVariant in values.
            if (c.ignored)
                continue;
            const ParsedCell cell = ParseCellText(record.fields[c.fileIndex], c.field.type, c.field.size);
            if (!cell.problem.isEmpty())
                problem(record.line, c.field.name, cell.problem);
            row.values[i] = cell.value;
        }
        // Only the first key column is checked for emptiness, such as an empty gagesn.
        if (int(result_.problems.size()) == problemsBefore) {
            const FileColumn &first = columns_[size_t(keyColumns_.front())];
            if (CellText(row.values[size_t(keyColumns_.front())], first.field.type).isEmpty())
                problem(record.line, first.field.name, QStringLiteral("empty key"));
        }
        if (linked_ && int(result_.problems.size()) == problemsBefore) {
            // Without a suffix column an empty QVariant stands in for the suffix.
            const QVariant sx = suffixColumn_ >= 0 ? row.values[size_t(suffixColumn_)] : QVariant();
            const auto id = gageIds_.constFind(gageKey(row.values[size_t(gagesnColumn_)], sx));
            if (id == gageIds_.constEnd())
                problem(record.line, QStringLiteral("gagesn"),
                        QStringLiteral("no gage with serial number \"%1\" and suffix \"%2\"")
                            .arg(CellText(row.values[size_t(gagesnColumn_)], FieldType::Text),
                                 CellText(sx, FieldType::Text)));
            else
                row.gageId = *id;
        }
        if (int(result_.problems.size()) == problemsBefore) {
            QStringList parts;
            for (int c : keyColumns_)
                parts << CellText(row.values[size_t(c)], columns_[size_t(c)].field.type);
            const QString key = parts.join(kKeySeparator);
            const auto earlier = linesByKey_.constFind(key);
            // The first line with a key wins. A later line with the same key is refused and names
            // the earlier line, and it is never compared with the stored rows.
            if (earlier != linesByKey_.constEnd()) {
                problem(record.line, columns_[size_t(keyColumns_.front())].field.name,
                        QStringLiteral("duplicate key inside the file (as line %1)").arg(*earlier));
            } else {
                linesByKey_.insert(key, record.line);
                compare(row, key);
            }
        }
        // A refused line is counted and not planned, so write() never sees it.
        if (int(result_.problems.size()) != problemsBefore) {
            ++result_.refused;
            return;
        }
        planned_.push_back(std::move(row));
    }

    // The counts are made here while planning, so a dry run reports the same figures a write would
    // produce. Values are compared as CellText of the column's type, so values with the same text
    // count as unchanged whatever their QVariant type.
    void compare(PlannedRow &row, const QString &key)
    {
        const auto stored = stored_.constFind(key);
        if (stored == stored_.constEnd()) {
            ++result_.inserted;
            return;
        }
        row.storedKey = stored->key;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const FileColumn &c = columns_[i];
            if (c.ignored || c.link)
                continue;
            const QVariant &old = stored->values[size_t(tableColumn(c.field.name))];
            if (CellText(old, c.field.type) != CellText(row.values[i], c.field.type))
                row.changed.push_back(int(i));
        }
        if (row.changed.empty())
            ++result_.unchanged;
        else
            ++result_.updated;
    }

    void write()
    {
        const SqlDialect &d = connection_.dialect();
        // All inserts and updates share one transaction. If a write throws, commit() is never
        // reached.
        Transaction transaction(connection_);
        // Inserts take every stored file column. The table's key is left for InsertRecorded and
        // keyField_, and gage_id comes from the lookup instead of the file.
        std::vector<size_t> insertColumns;
        for (size_t i = 0; i < columns_.size(); ++i)
            if (!columns_[i].ignored && !columns_[i].link)
                insertColumns.push_back(i);
        for (const PlannedRow &row : planned_) {
            if (!row.storedKey) {
                ColumnValues values;
                for (size_t i : insertColumns)
                    values.emplace_back(columns_[i].field.name, d.toDatabase(row.values[i], columns_[i].field.type));
                if (linked_)
                    values.emplace_back(QStringLiteral("gage_id"), row.gageId);
                InsertRecorded(connection_, table_, keyField_, values);
            } else if (!row.changed.empty()) {
                ColumnValues values;
                for (int i : row.changed)
                    values.emplace_back(columns_[size_t(i)].field.name,
                                        d.toDatabase(row.values[size_t(i)], columns_[size_t(i)].field.type));
                // An update writes only the changed columns and finds its row by the stored key
                // read earlier.
                UpdateRecorded(connection_, table_, values, d.quoteIdentifier(keyField_) + QStringLiteral(" = ?"),
                               {*row.storedKey});
            }
        }
        transaction.commit();
    }

    GageConnection &connection_;
    const TableImportOptions &options_;
    TableImportResult result_;
    QString table_;
    QString keyField_;
    bool linked_ = false;
    bool headerRefused_ = false;
    int headerSize_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<FileColumn> columns_;
    std::vector<int> keyColumns_;
    int gagesnColumn_ = -1;
    int suffixColumn_ = -1;
    // Serial number and suffix, joined by kKeySeparator, give the gage id that file lines resolve
    // to.
    QHash<QString, qint64> gageIds_;
    // The reverse lookup, from gage id to serial number and suffix, for stored rows.
    QHash<qint64, std::pair<QString, QString>> gagesById_;
    // Stored rows under the text key built by storedKeyText.
    QHash<QString, StoredRow> stored_;
    // Each key already seen in the file, with the line it first appeared on.
    QHash<QString, int> linesByKey_;
    std::vector<PlannedRow> planned_;
};

}  // namespace

const QStringList &ImportableTables()
{
    // These names are lower case because run() lowers the requested table before looking it up.
    static const QStringList tables = {QStringLiteral("gagemaster"), QStringLiteral("testpoints"),
                                       QStringLiteral("calibrationheader")};
    return tables;
}

QStringList DefaultImportKey(const QString &table)
{
    // Every table starts its key with gagesn and suffix. gagemaster, and any other name, gets only
    // those two.
    QStringList key = {QStringLiteral("gagesn"), QStringLiteral("suffix")};
    if (table.compare(QLatin1String("testpoints"), Qt::CaseInsensitive) == 0)
        key << QStringLiteral("test_point");
    else if (table.compare(QLatin1String("calibrationheader"), Qt::CaseInsensitive) == 0)
        key << QStringLiteral("calibrationdate");
    return key;
}

TableImportResult ImportCsvTable(GageConnection &connection, const QByteArray &csv, const TableImportOptions &options)
{
    // An Importer builds up state as it runs, so each call uses a fresh one.
    Importer importer(connection, options);
    return importer.run(csv);
}

}  // namespace calvora
