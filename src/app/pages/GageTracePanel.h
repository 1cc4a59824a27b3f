#pragma once

#include <QGroupBox>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace calvora {

// Edit Gage's "Traceability": whether the gage is a reference standard, its movements
// (newest first), and the impact report over a date range.
class GageTracePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit GageTracePanel(QWidget *parent = nullptr);

    QCheckBox *referenceStandard() const { return standard_; }
    QTableWidget *movements() const { return movements_; }
    QDateEdit *fromDate() const { return from_; }
    QDateEdit *toDate() const { return to_; }
    QPushButton *impactReportButton() const { return impact_; }

    // One row per movement: when (UTC), from, to, user, note.
    void showMovements(const QList<QStringList> &rows);

private:
    QCheckBox *standard_;
    QTableWidget *movements_;
    QDateEdit *from_;
    QDateEdit *to_;
    QPushButton *impact_;
};

}  // namespace calvora
