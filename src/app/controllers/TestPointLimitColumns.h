#pragma once

#include <QLocale>
#include <QObject>
#include <map>

#include "calibration/TestPointLimits.h"
#include "gages/TestPointList.h"

namespace calvora {

class GageConnection;

// The Edit Gage test point list's columns Nominal, Limits, Unit and U (k=2). The limits
// take "± t", "+a/-b" or "lower .. upper" around the nominal value and show as absolute
// limits; an empty Limits cell takes the point back to free-text results. A value is
// stored when typed; a nominal value, unit or U typed before the limits waits for them.
// Owned by the list it serves (its QObject parent), so it lives as long as the list.
class TestPointLimitColumns : public QObject, public TestPointColumns {
public:
    enum Column { Nominal, LimitsColumn, Unit, Uncertainty };

    TestPointLimitColumns(GageConnection &connection, TestPointList *list, QLocale locale = QLocale());

    QStringList headings() const override;
    void reload(const QVariant &gageId) override;
    QString text(const QVariant &testPointId, int column) const override;
    QString setText(const QVariant &testPointId, const QString &pointName, int column, const QString &text) override;

private:
    QString store(const QVariant &testPointId, const QString &pointName, int column, const QString &text);

    GageConnection &connection_;
    QLocale locale_;
    std::map<qlonglong, PointLimits> stored_;
    std::map<qlonglong, PointLimits> drafts_;  // limits still missing
};

}  // namespace calvora
