#pragma once
// "Settings - Reports": the five report files, each with a browse button and an "Edit"
// button that opens the file in the report designer.

#include "SettingsPage.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace calvora {

class Prompter;

class ReportsSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    // The report files, in page order.
    enum ReportFile { OverdueReport, GageReport, CheckOutReport, CalibrationReport, CalibrationHistoryReport, ReportFileCount };

    explicit ReportsSettingsPage(Prompter *prompter, QWidget *parent = nullptr);

    // The report number each report's "Edit" button carries (0, 1, 4, 3, 103).
    static int reportNumber(ReportFile report);

    void load(const Settings &settings) override;
    void store(Settings &settings) const override;
    // "Edit Reports" governs the "Edit" buttons.
    void registerPermissions(PermissionPolicy &policy) override;

    // The text of a report's edit, saved or not (what the report commands print).
    QString reportFileText(ReportFile report) const;
    // The same for a report number; empty for a number no report carries.
    QString reportFileOfNumber(int number) const;
    QPushButton *editButton(ReportFile report) const;

signals:
    void editRequested(int reportNumber, const QString &reportFile);

private:
    std::array<QLineEdit *, ReportFileCount> edits_{};
    std::array<QPushButton *, ReportFileCount> editButtons_{};
};

}  // namespace calvora
