// Exports on a disk that fills up: every format must report the failure and leave the
// file that was there byte for byte. The write limit of a child process (RLIMIT_FSIZE)
// stands in for the full disk: writes beyond it store only part, then fail, as on a
// full file system.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "db/Dataset.h"
#include "reports/Fr3Format.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"

using namespace calvora;
using namespace calvora::reports;

namespace {

// Ten pages of text: every output is far larger than the write limit.
PreparedReport tenPages(ReportTemplate &tmpl)
{
    const QString xml = QStringLiteral(
        "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\"><TfrxMasterData Name=\"MD\" Height=\"20\" RowCount=\"500\">"
        "<TfrxMemoView Name=\"M\" Width=\"700\" Height=\"18\" Text=\"Row [Line#]: outside micrometer, carbide faces\"/>"
        "</TfrxMasterData></TfrxReportPage></TfrxReport>");
    TemplateLoadResult r = ParseReportTemplate(xml.toUtf8());
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    tmpl = *r.report;
    ReportData data;
    return LayoutReport(tmpl, data);
}

using Export = bool (*)(const PreparedReport &, const QString &, QString *);

struct ExportCase {
    const char *name;
    const char *file;     // the file the export writes (PNG: the first page's)
    Export run;
};

bool png(const PreparedReport &r, const QString &path, QString *error)
{
    return ExportPng(r, path, 96, nullptr, error);
}

bool templateSave(const PreparedReport &r, const QString &path, QString *error)
{
    // The designer's save: the template, far larger than the limit with its text.
    ReportTemplate t = *r.report;
    t.pages.front().bands.front().objects.front().text = QString(60000, u'x');
    return SaveReportTemplate(t, path, error);
}

// Runs in the child process of the death test: files may not grow beyond 8 KiB.
[[noreturn]] void exportOnAFullDisk(const ExportCase &c, const PreparedReport &report, const QString &out)
{
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 8192;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    QString error;
    const bool ok = c.run(report, out, &error);
    std::fprintf(stderr, "%s\n", qPrintable(error));
    ::_exit(ok ? 0 : 1);
}

class FullDisk : public ::testing::TestWithParam<ExportCase> {};

TEST_P(FullDisk, KeepsThePreviousFileAndReportsTheFailure)
{
    const ExportCase &c = GetParam();
    QTemporaryDir dir;
    ReportTemplate tmpl;
    const PreparedReport report = tenPages(tmpl);
    ASSERT_EQ(report.pages.size(), 10u);
    const QString target = dir.filePath(QLatin1String(c.file));
    const QByteArray previous(3000, 'P');
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(previous);
    }
    const QString out = QLatin1String(c.name) == QLatin1String("Png") ? dir.filePath(QStringLiteral("r.png")) : target;
    EXPECT_EXIT(exportOnAFullDisk(c, report, out), ::testing::ExitedWithCode(1), "Cannot write");
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), previous);
    // No temporary file and no other page is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QLatin1String(c.file)});

    // Without the limit the same export replaces the file.
    QString error;
    ASSERT_TRUE(c.run(report, out, &error)) << error.toStdString();
    kept.close();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_NE(kept.readAll(), previous);
}

const ExportCase kCases[] = {
    {"Pdf", "r.pdf", ExportPdf},
    {"Csv", "r.csv", ExportCsv},
    {"Html", "r.html", ExportHtml},
    {"Png", "r-1.png", png},
    {"TemplateSave", "r.fr3", templateSave},
};
INSTANTIATE_TEST_SUITE_P(Exports, FullDisk, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
