#pragma once
// A report presenter that lays reports out as the program does and keeps the text of
// what would have been shown or printed.

#include <QStringList>

#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"
#include "reports/ui/ReportPresenter.h"

namespace calvora::test {

class RecordingPresenter : public reports::ReportPresenter {
public:
    reports::PreparedReport layout(const reports::ReportTemplate &report, reports::ReportData &data,
                                   const reports::LayoutOptions &options) override
    {
        return reports::LayoutReport(report, data, options);
    }
    void preview(const reports::PreparedReport &report) override
    {
        shown.push_back(text(report));
        previews++;
    }
    bool print(const reports::PreparedReport &report, QString *) override
    {
        shown.push_back(text(report));
        prints++;
        return true;
    }
    static QString text(const reports::PreparedReport &report)
    {
        QStringList pages;
        for (int i = 0; i < int(report.pages.size()); ++i)
            pages << reports::PageText(report, i);
        return pages.join(QLatin1Char('\n'));
    }
    QStringList shown;
    int previews = 0, prints = 0;
};

}  // namespace calvora::test
