// Opens the report designer on a template, offering the program's data sets, so a person
// can look at it: report_designer_manual <file.fr3>
#include <QApplication>

#include "FakePrompter.h"
#include "reports/designer/ui/ReportDesigner.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Untitled.fr3");
    calvora::test::FakePrompter prompter;  // answers like a user who cancels every question
    calvora::reports::designer::DesignerContext ctx;
    ctx.prompter = &prompter;
    ctx.dataSets = {
        {QStringLiteral("Master Table"),
         {QStringLiteral("gagesn"), QStringLiteral("gagedescription"), QStringLiteral("gagelocation"),
          QStringLiteral("duedate"), QStringLiteral("frequency"), QStringLiteral("checkedout")}},
        {QStringLiteral("Overdue"), {QStringLiteral("gagesn"), QStringLiteral("duedate")}},
        {QStringLiteral("Gage Log"), {QStringLiteral("gagesn"), QStringLiteral("checkedoutto")}},
        {QStringLiteral("Calibration Header"), {QStringLiteral("calibration_id"), QStringLiteral("caldate")}},
        {QStringLiteral("Test Points Results"), {QStringLiteral("id"), QStringLiteral("testpoint"), QStringLiteral("result"),
                                                 QStringLiteral("calibration_id")}},
        {QStringLiteral("Status Table"), {QStringLiteral("StatusNumber"), QStringLiteral("Description")}},
    };
    return calvora::reports::designer::RunReportDesigner(path, ctx) ? 0 : 1;
}
