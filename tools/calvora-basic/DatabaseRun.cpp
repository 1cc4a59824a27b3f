#include "DatabaseRun.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "settings/PathArguments.h"
#include "app/CalibrationScript.h"
#include "audit/AuditContext.h"
#include "audit/AuditTrail.h"
#include "settings/DataFolders.h"
#include "app/DataModule.h"
#include "app/GageScriptHost.h"
#include "app/PageDatasets.h"
#include "db/DateNumber.h"
#include "gages/Overdue.h"
#include "settings/Settings.h"
#include "common/Prompter.h"
#include "console/ConsolePrompter.h"

namespace calvora::basic {

namespace {

void err(const QString &text)
{
    std::fflush(stdout);
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// The pages of the program are its list data sets here: refresh@ and setpage@n reopen
// them keeping the current row, as the window's grids would show them again.
class ConsoleWindow : public GageScriptHost {
public:
    ConsoleWindow(DataModule &data, QString scan) : data_(data), scan_(std::move(scan)) {}

    void refreshGrid(int page) override { reopen(page); }
    void showPage(int page) override { reopen(page); }
    void selectLocatedRow(int) override {}
    QString scanText() const override { return scan_; }
    void printReport(const QString &path, bool preview) override
    {
        err(QStringLiteral("%1: %2 needs the program (Calvora64)")
                .arg(path, preview ? QStringLiteral("a report preview") : QStringLiteral("printing a report")));
    }

private:
    void reopen(int page)
    {
        // Only the gage lists: the calibration history belongs to the Calibration page,
        // which a console run does not have.
        Dataset *ds = isGageListPage(page) ? pageDataset(data_, page) : nullptr;
        if (ds && ds->isOpen())
            ds->reopen();  // keeps the current row by its key when it still exists
    }

    DataModule &data_;
    QString scan_;
};

QString folderWithSlash(QString folder)
{
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

struct DatabaseSession::Impl {
    explicit Impl(script::TScriptHost &host) : script(&host) {}
    // The gage functions' messages go to standard error; nothing is ever asked.
    console::ConsolePrompter prompter{ActiveGageAnswer::No};
    DataModule data;
    std::unique_ptr<ConsoleWindow> window;
    CalibrationScript script;
};

DatabaseSession::DatabaseSession(script::TScriptHost &host) : impl_(std::make_unique<Impl>(host)) {}

DatabaseSession::~DatabaseSession()
{
    if (impl_->data.isConnected())
        impl_->data.closeAll();
}

bool DatabaseSession::open(const DatabaseRunOptions &options)
{
    // Names that are not UTF-8 are reached through their folder or descriptor.
    QString nameError;
    const QString database = PathArgument(QByteArray::fromStdString(options.database), &nameError);
    QString folder = options.dataFolder.empty() ? QString() : PathArgument(QByteArray::fromStdString(options.dataFolder), &nameError);
    if (!nameError.isEmpty()) {
        err(QStringLiteral("calvora-basic: ") + nameError);
        return false;
    }
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        err(QStringLiteral("calvora-basic: the data folder %1 does not exist").arg(folder));
        return false;
    }
    if (folder.isEmpty())
        folder = FindDataFolders(ProcessFolderEnvironment()).userDataFolder;
    folder = folderWithSlash(folder);

    GageConnection &connection = impl_->data.connection();
    const bool dsn = database.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
    if (!dsn && !QFileInfo::exists(database)) {
        // A typing error in the path must not leave a new empty database behind.
        err(QStringLiteral("calvora-basic: the database file %1 does not exist").arg(database));
        return false;
    }
    const ConnectResult r = dsn ? connection.openFileDsn(database) : connection.openEmbedded(database, false);
    if (!r.ok()) {
        err(QStringLiteral("calvora-basic: ") + r.instruction + QStringLiteral(": ") + r.content);
        return false;
    }
    if (!r.warning.isEmpty())
        err(QStringLiteral("Warning: ") + r.warning);
    try {
        // The script's changes go into the audit trail under the system user or --user.
        AuditContext context = AuditContext::ofThisProcess();
        context.program = QStringLiteral("calvora-basic");
        if (!options.user.empty())
            context.userName = QString::fromStdString(options.user);
        AuditTrail::attach(connection, context);
        // The overdue list as the program shows it: the cut-off from the data folder's
        // settings (the defaults when it has none).
        const Settings settings = QFileInfo(folder).isDir() ? ReadSettings(folder) : Settings{};
        const QString cutoff = FormatShortDate(ComputeOverdueCutoff(QDateTime::currentDateTime(), settings.overDueTime));
        ApplyOverdueFilter(impl_->data.OverdueTable(), cutoff, connection.databaseType() != DatabaseType::Access);
        impl_->data.openAll();
        impl_->data.gageTable().first();
        impl_->data.OverdueTable().first();
    } catch (const std::exception &e) {
        err(QStringLiteral("calvora-basic: ") + QString::fromStdString(e.what()));
        return false;
    }
    impl_->window = std::make_unique<ConsoleWindow>(impl_->data, QString::fromStdString(options.scan));
    GageScriptContext context;
    context.data = &impl_->data;
    context.window = impl_->window.get();
    context.prompter = &impl_->prompter;
    context.userDataFolder = folder;
    impl_->script.setContext(context);
    return true;
}

int DatabaseSession::compile(const std::u16string &source)
{
    return impl_->script.compile(QString::fromUtf16(source.data(), qsizetype(source.size())));
}

void DatabaseSession::run()
{
    impl_->script.run();
}

script::TDBasic &DatabaseSession::basic()
{
    return impl_->script.basic();
}

}  // namespace calvora::basic
