/*
 * Shows and edits one gage's test point nominal value, limits, unit and uncertainty. `reload`
 * fills `stored_` from the database. `text` reads a point from `stored_`, else from `drafts_`, and
 * `setText` hands typed text to `store` and turns a `DatabaseError` into a message. A point sits
 * in `stored_` once it has limits and is written on each change. Before that its edits collect in
 * `drafts_`. Typing limits moves it from `drafts_` to `stored_`, and clearing them moves it back.
 */
#include "TestPointLimitColumns.h"

#include "calibration/ToleranceInput.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"

namespace calvora {

// The list becomes this object's QObject parent, so the columns are destroyed with it.
TestPointLimitColumns::TestPointLimitColumns(GageConnection &connection, TestPointList *list, QLocale locale)
    : QObject(list), connection_(connection), locale_(std::move(locale))
{
}

QStringList TestPointLimitColumns::headings() const
{
    return {QStringLiteral("Nominal"), QStringLiteral("Limits"), QStringLiteral("Unit"), QStringLiteral("U (k=2)")};
}

void TestPointLimitColumns::reload(const QVariant &gageId)
{
    // Both maps are emptied even when no gage is given or the connection is closed, so nothing of
    // the previous gage stays on show.
    stored_.clear();
    drafts_.clear();
    if (gageId.isValid() && !gageId.isNull() && connection_.isOpen()) {
        try {
            stored_ = ReadPointLimits(connection_, gageId);
        } catch (const DatabaseError &) {
            // The list still names the points; the limits show again on the next load.
        }
    }
}

QString TestPointLimitColumns::text(const QVariant &testPointId, int column) const
{
    const qlonglong id = testPointId.toLongLong();
    const auto s = stored_.find(id);
    const bool complete = s != stored_.end();
    const auto d = drafts_.find(id);
    // A point in neither map shows blank cells.
    if (!complete && d == drafts_.end())
        return {};
    const PointLimits &p = complete ? s->second : d->second;
    switch (column) {
    // A draft whose nominal has decimals -1 has none typed yet and shows empty. Limits show only
    // for stored points, as "lower .. upper".
    case Nominal: return complete || p.nominal.decimals >= 0 ? p.nominal.text(locale_) : QString();
    case LimitsColumn: return complete ? p.lower.text(locale_) + QStringLiteral(" .. ") + p.upper.text(locale_) : QString();
    case Unit: return p.unit;
    case Uncertainty: return p.uncertainty ? p.uncertainty->text(locale_) : QString();
    default: return {};
    }
}

QString TestPointLimitColumns::setText(const QVariant &testPointId, const QString &pointName, int column,
                                       const QString &typed)
{
    try {
        // `store` returns an empty string on success, otherwise the message to show.
        return store(testPointId, pointName, column, typed);
    } catch (const DatabaseError &e) {
        return QStringLiteral("Test point \"%1\": the limits were not stored. %2").arg(pointName, e.message());
    }
}

QString TestPointLimitColumns::store(const QVariant &testPointId, const QString &pointName, int column,
                                     const QString &typed)
{
    const qlonglong id = testPointId.toLongLong();
    const QString text = typed.trimmed();
    const bool complete = stored_.count(id) > 0;
    // A stored point wins over a draft; a point in neither map starts from a default
    // `PointLimits`.
    PointLimits p = complete ? stored_[id] : drafts_.count(id) ? drafts_[id] : PointLimits{};
    p.testPointId = id;
    if (!complete && !drafts_.count(id))
        p.nominal.decimals = -1;  // no nominal value typed yet
    const auto notANumber = [&](const QString &what) {
        return QStringLiteral("Test point \"%1\": the %2 \"%3\" is not a number.").arg(pointName, what, text);
    };
    switch (column) {
    case Nominal: {
        const auto n = ParseMeasuredNumber(text, locale_);
        if (!n)
            return notANumber(QStringLiteral("nominal value"));
        p.nominal = *n;
        break;
    }
    case LimitsColumn: {
        // An empty Limits cell clears the database first, then keeps the rest of the point as a
        // draft, so its nominal, unit and U stay editable.
        if (text.isEmpty()) {
            ClearPointLimits(connection_, id);
            stored_.erase(id);
            drafts_[id] = p;
            return {};
        }
        // When no nominal value has been typed, an empty `MeasuredNumber` goes to the parser in
        // its place.
        const MeasuredNumber nominal = p.nominal.decimals >= 0 ? p.nominal : MeasuredNumber{};
        const ToleranceInput input = ParseToleranceInput(text, nominal, locale_);
        const auto &limits = input.limits;
        if (!limits)
            return QStringLiteral("Test point \"%1\": %2").arg(pointName, input.problem);
        p.lower = limits->lower;
        p.upper = limits->upper;
        // For example, lower 9.98 (2 decimals) and upper 10.025 (3 decimals) give a nominal of
        // value 10.0025 at 3 decimals.
        if (p.nominal.decimals < 0)  // absolute limits without a nominal value: their middle
            p.nominal = WithDecimals((p.lower.value + p.upper.value) / 2,
                                     std::max(p.lower.decimals, p.upper.decimals));
        // The write comes before the maps change, so a `DatabaseError` leaves `stored_` and
        // `drafts_` as they were.
        WritePointLimits(connection_, p);
        stored_[id] = p;
        drafts_.erase(id);
        return {};
    }
    case Unit:
        p.unit = text;
        break;
    case Uncertainty:
        if (text.isEmpty()) {
            p.uncertainty.reset();
        } else {
            const auto n = ParseMeasuredNumber(text, locale_);
            if (!n)
                return notANumber(QStringLiteral("uncertainty"));
            // A negative uncertainty is refused, while an empty cell removes the uncertainty.
            if (n->value < 0)
                return QStringLiteral("Test point \"%1\": the uncertainty cannot be negative.").arg(pointName);
            p.uncertainty = *n;
        }
        break;
    default:
        return QStringLiteral("Test point \"%1\": no such column.").arg(pointName);
    }
    // A point with limits is written at once; otherwise the change waits in `drafts_` until limits
    // are typed.
    if (complete) {
        WritePointLimits(connection_, p);
        stored_[id] = p;
    } else {
        drafts_[id] = p;
    }
    return {};
}

}  // namespace calvora
