/*
 * A Qt table model of a gage's test points, with one heading row above them. fill() loads names,
 * ids and limits, showResults() loads a saved calibration's results, readings and stored verdicts,
 * and setData() takes typed edits. Each Row holds the typed entry, its limits when it has them,
 * and any stored verdicts, which win until a reading of that row is edited; after that verdicts()
 * judges the typed text under rule_. A model row is the point index plus kHeadingRows. entries()
 * hands the typed texts to the save, while proposedVerdict() and warnings() summarise the points
 * with limits.
 */
#include "calibration/TestPointGrid.h"

#include <QColor>
#include <QSqlQuery>

#include "calibration/ReadingStore.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"

namespace calvora {

namespace {
// Row 0 of the grid is the heading row.
constexpr int kHeadingRows = 1;

// One heading per column, in column order; data() indexes this array by column.
const char *const kHeadings[] = {"Test Point", "Result", "Id", "Nominal", "Limits", "Unit", "As Found", "As Left",
                                 "U (k=2)", "TUR", "Verdict As Found", "Verdict As Left"};

// Pass green, both conditional verdicts amber, Fail red; None gives an invalid colour, which
// data() never asks for.
QColor verdictColour(Verdict v)
{
    switch (v) {
    case Verdict::Pass: return QColor(0xc8, 0xf0, 0xc8);
    case Verdict::ConditionalPass:
    case Verdict::ConditionalFail: return QColor(0xff, 0xe0, 0x99);
    case Verdict::Fail: return QColor(0xf4, 0xb4, 0xb4);
    case Verdict::None: break;
    }
    return {};
}

std::optional<MeasuredNumber> parsed(const QString &text, const QLocale &locale)
{
    return ParseMeasuredNumber(text, locale);
}

}  // namespace

TestPointGrid::TestPointGrid(QObject *parent) : QAbstractTableModel(parent) {}

void TestPointGrid::fill(const Dataset &testPoints, const std::map<qlonglong, PointLimits> &limits,
                         const DecisionRule &rule)
{
    // The reset makes views drop every row; a closed dataset leaves only the heading row.
    beginResetModel();
    points_.clear();
    rule_ = rule;
    if (testPoints.isOpen()) {
        // A field the dataset lacks gives -1, which leaves the name empty or the id invalid.
        const int name = testPoints.fieldIndex(QStringLiteral("test_point"));
        const int id = testPoints.fieldIndex(QStringLiteral("testpoint_id"));
        for (int r = 0; r < testPoints.recordCount(); ++r) {
            Row row;
            row.entry = {name >= 0 ? QVariant(testPoints.valueAt(r, name)).toString() : QString(), QString(),
                         id >= 0 ? QVariant(testPoints.valueAt(r, id)) : QVariant()};
            // An id that does not convert looks up key 0; a point with no entry in `limits` stays
            // free text.
            if (const auto found = limits.find(row.entry.testPointId.toLongLong()); found != limits.end())
                row.limits = found->second;
            points_.push_back(row);
        }
    }
    endResetModel();
}

void TestPointGrid::emitRowsChanged()
{
    // Without points there is nothing to signal; otherwise every point row and column changed.
    if (!points_.empty())
        emit dataChanged(index(kHeadingRows, 0), index(rowCount() - 1, ColumnCount - 1));
}

void TestPointGrid::clearResults()
{
    for (Row &p : points_) {
        p.entry.result.clear();
        p.entry.asFound.clear();
        p.entry.asLeft.clear();
        p.entry.uncertainty.clear();
        // Dropping the stored verdicts makes verdicts() judge the now empty texts again.
        p.stored.reset();
    }
    emitRowsChanged();
}

void TestPointGrid::showResults(GageConnection &connection, const QVariant &calibrationId)
{
    // Cleared first, so points without a saved result or reading show empty.
    clearResults();
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT testpoint_id, result FROM testpointresults WHERE calibration_id = ?"), {calibrationId});
    // Each saved result goes to the first row with its id; results of points not in the grid are
    // ignored.
    while (q.next()) {
        const qlonglong id = q.value(0).toLongLong();
        for (Row &p : points_)
            if (p.entry.testPointId.toLongLong() == id) {
                p.entry.result = q.value(1).toString();
                break;
            }
    }
    for (const StoredReading &r : ReadStoredReadings(connection, calibrationId))
        for (Row &p : points_)
            if (p.entry.testPointId.toLongLong() == r.testPointId) {
                // Readings are shown in locale_, the same locale verdicts() and setData() parse
                // with.
                p.entry.asFound = r.asFound ? r.asFound->text(locale_) : QString();
                p.entry.asLeft = r.asLeft ? r.asLeft->text(locale_) : QString();
                p.entry.uncertainty = r.uncertainty ? r.uncertainty->text(locale_) : QString();
                // The saved verdicts are shown as they were recorded, not judged again under
                // rule_, until a reading of the row is edited.
                p.stored = ReadingVerdicts{r.foundVerdict, r.leftVerdict};
                break;
            }
    emitRowsChanged();
}

// `point` indexes the points, not model rows; an index out of range is ignored.
void TestPointGrid::setResult(int point, const QString &result)
{
    if (point < 0 || point >= pointCount())
        return;
    points_[point].entry.result = result;
    const QModelIndex cell = index(point + kHeadingRows, ResultColumn);
    emit dataChanged(cell, cell);
}

std::vector<TestPointEntry> TestPointGrid::entries() const
{
    std::vector<TestPointEntry> all;
    for (const Row &p : points_)
        all.push_back(p.entry);
    return all;
}

bool TestPointGrid::hasLimits(int point) const
{
    return point >= 0 && point < pointCount() && points_[point].limits.has_value();
}

// A typed U that parses wins; an empty or unparsable text falls back to the limits' default, or
// none.
std::optional<MeasuredNumber> TestPointGrid::uncertainty(const Row &row) const
{
    if (const auto typed = parsed(row.entry.uncertainty, locale_))
        return typed;
    return row.limits ? row.limits->uncertainty : std::nullopt;
}

// Stored verdicts first; else each reading is judged with U or 0. A point without limits or with
// an unparsed reading keeps None.
ReadingVerdicts TestPointGrid::verdicts(const Row &row) const
{
    if (row.stored)
        return *row.stored;
    ReadingVerdicts v;
    if (!row.limits)
        return v;
    const auto u = uncertainty(row);
    const double U = u ? u->value : 0;
    if (const auto found = parsed(row.entry.asFound, locale_))
        v.asFound = JudgeReading(found->value, row.limits->limits(), U, rule_);
    if (const auto left = parsed(row.entry.asLeft, locale_))
        v.asLeft = JudgeReading(left->value, row.limits->limits(), U, rule_);
    return v;
}

// Points without limits are left out of the proposal.
CalibrationVerdict TestPointGrid::proposedVerdict() const
{
    std::vector<ReadingVerdicts> all;
    for (const Row &p : points_)
        if (p.limits)
            all.push_back(verdicts(p));
    return DecideCalibration(all);
}

// Each point with limits can give a TUR line, an acceptance zone line, or both.
QStringList TestPointGrid::warnings() const
{
    QStringList lines;
    for (const Row &p : points_) {
        if (!p.limits)
            continue;
        const auto u = uncertainty(p);
        const double U = u ? u->value : 0;
        const auto tur = TestUncertaintyRatio(p.limits->limits(), U);
        if (TurTooLow(tur))
            lines << QStringLiteral("%1: TUR %2 is below 4:1").arg(p.entry.name, TurText(tur));
        if (AcceptanceZoneClosed(p.limits->limits(), U, rule_))
            lines << QStringLiteral("%1: the guard band closes the acceptance zone; every reading within the limits "
                                    "is Pass*")
                         .arg(p.entry.name);
    }
    return lines;
}

QString TestPointGrid::text(const Row &p, int column) const
{
    if (column == NameColumn)
        return p.entry.name;
    // A point with limits shows resultText() of its entry; a free-text point shows the text typed.
    if (column == ResultColumn)
        return p.limits ? p.entry.resultText() : p.entry.result;
    if (column == IdColumn)
        return p.entry.testPointId.toString();
    // A point without limits shows nothing in the remaining columns.
    if (!p.limits)
        return {};
    const PointLimits &l = *p.limits;
    switch (column) {
    case NominalColumn: return l.nominal.text(locale_);
    case LimitsColumn: return l.lower.text(locale_) + QStringLiteral(" – ") + l.upper.text(locale_);
    case UnitColumn: return l.unit;
    case AsFoundColumn: return p.entry.asFound;
    case AsLeftColumn: return p.entry.asLeft;
    case UncertaintyColumn: {
        const auto u = uncertainty(p);
        // A typed U is shown as typed; a default U is shown in locale_.
        return u ? (p.entry.uncertainty.isEmpty() ? u->text(locale_) : p.entry.uncertainty) : QString();
    }
    case TurColumn: {
        const auto u = uncertainty(p);
        const auto tur = TestUncertaintyRatio(l.limits(), u ? u->value : 0);
        // The " low" suffix is what data() looks for to offer the tooltip.
        return TurTooLow(tur) ? TurText(tur) + QStringLiteral(" low") : TurText(tur);
    }
    case FoundVerdictColumn: return VerdictText(verdicts(p).asFound);
    case LeftVerdictColumn: return VerdictText(verdicts(p).asLeft);
    default: return {};
    }
}

int TestPointGrid::rowCount(const QModelIndex &parent) const
{
    // The model is flat: only the root has rows, the heading row among them.
    return parent.isValid() ? 0 : int(points_.size()) + kHeadingRows;
}

int TestPointGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TestPointGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The heading row gives text for the display, edit and accessible roles only.
    if (index.row() < kHeadingRows) {
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
            return QString::fromLatin1(kHeadings[index.column()]);
        return {};
    }
    const Row &p = points_[index.row() - kHeadingRows];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return text(p, index.column());
    // A verdict colours both its verdict column and its reading column; no colour while the
    // verdict is None.
    case Qt::BackgroundRole: {
        const ReadingVerdicts v = verdicts(p);
        if (index.column() == FoundVerdictColumn || index.column() == AsFoundColumn)
            return v.asFound == Verdict::None ? QVariant() : QVariant(verdictColour(v.asFound));
        if (index.column() == LeftVerdictColumn || index.column() == AsLeftColumn)
            return v.asLeft == Verdict::None ? QVariant() : QVariant(verdictColour(v.asLeft));
        return {};
    }
    case Qt::ToolTipRole:
        if (index.column() == TurColumn && text(p, TurColumn).endsWith(QLatin1String(" low")))
            return QStringLiteral("The test uncertainty ratio is below 4:1.");
        return {};
    default:
        return {};
    }
}

bool TestPointGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() marks no heading cell editable, so the row offset below always names a point.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Row &p = points_[index.row() - kHeadingRows];
    const QString typed = value.toString().trimmed();
    // A result is kept untrimmed; readings and U are trimmed.
    if (index.column() == ResultColumn) {
        p.entry.result = value.toString();
    } else {
        // An empty text is taken and clears the reading; an unparsable one is refused with
        // readingRefused and the cell keeps its old text.
        if (!typed.isEmpty() && !parsed(typed, locale_)) {
            const char *what = index.column() == UncertaintyColumn ? "uncertainty" : "reading";
            emit readingRefused(QStringLiteral("Test point \"%1\": \"%2\" is not a number; the %3 was not taken.")
                                    .arg(p.entry.name, typed, QLatin1String(what)));
            return false;
        }
        // flags() allows only the two reading columns and U on a row with limits, so any other
        // column here is the uncertainty.
        QString &target = index.column() == AsFoundColumn ? p.entry.asFound
                          : index.column() == AsLeftColumn ? p.entry.asLeft
                                                           : p.entry.uncertainty;
        target = typed;
        // Both stored verdicts of the row are dropped, so from now on the row is judged from its
        // typed texts.
        p.stored.reset();
    }
    // The whole row changes, since TUR, verdicts and colours follow from the edit.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit resultEdited();
    return true;
}

Qt::ItemFlags TestPointGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without editingAllowed_ every cell is read-only, as is the heading row.
    if (!editingAllowed_ || index.row() < kHeadingRows)
        return f;
    // Free text for a point without limits; readings and U for one with limits. Only
    // for whoever may calibrate.
    const bool limited = points_[index.row() - kHeadingRows].limits.has_value();
    const int c = index.column();
    if ((!limited && c == ResultColumn)
        || (limited && (c == AsFoundColumn || c == AsLeftColumn || c == UncertaintyColumn)))
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace calvora
