#pragma once

#include <QString>

#include "reports/ReportLayout.h"

namespace calvora::reports {

class ReportData;

// How the program lays out, shows and prints a report. The window supplies one with a
// progress indicator, the preview window and the system's printer; tests supply one
// that records what it was given.
class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;

    // Lays the whole report out (with a progress indicator and Cancel where there is a
    // screen). A cancelled layout comes back with `cancelled` set.
    virtual PreparedReport layout(const ReportTemplate &report, ReportData &data, const LayoutOptions &options) = 0;
    // The modal preview window.
    virtual void preview(const PreparedReport &report) = 0;
    // Prints on the default printer without a dialog; false with a message on failure.
    virtual bool print(const PreparedReport &report, QString *error) = 0;
};

}  // namespace calvora::reports
