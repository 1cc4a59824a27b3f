#pragma once

#include <QDialog>
#include <vector>

#include "audit/AuditEntry.h"
#include "audit/AuditQuery.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace calvora {

class GageConnection;
class Prompter;

// The audit trail: who changed which field of which row, when, from where and why,
// filtered by day, user, gage and table; the entries shown are exported to CSV or to a
// printable PDF. Read-only: the trail is never changed from here.
class AuditTrailDialog : public QDialog {
    Q_OBJECT
public:
    AuditTrailDialog(GageConnection &connection, Prompter &prompter, QWidget *parent = nullptr);

    // Reads the entries that pass the filter fields again.
    void refresh();
    QLineEdit *fromFilter() const { return from_; }
    QLineEdit *toFilter() const { return to_; }
    QLineEdit *userFilter() const { return user_; }
    QLineEdit *gageFilter() const { return gage_; }
    QComboBox *tableFilter() const { return table_; }
    QTableWidget *entryList() const { return entries_; }
    QPushButton *showButton() const { return show_; }
    QPushButton *exportCsvButton() const { return exportCsv_; }
    QPushButton *exportPdfButton() const { return exportPdf_; }

private:
    void exportTo(bool pdf);

    GageConnection &connection_;
    Prompter &prompter_;
    std::vector<AuditEntry> shown_;
    QString shownFilter_;
    QLineEdit *from_;
    QLineEdit *to_;
    QLineEdit *user_;
    QLineEdit *gage_;
    QComboBox *table_;
    QPushButton *show_;
    QTableWidget *entries_;
    QPushButton *exportCsv_;
    QPushButton *exportPdf_;
};

}  // namespace calvora
