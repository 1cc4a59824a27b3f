// calvora-report: lays out labels and reports without a window.
//
//   calvora-report label ...    a calibration label as PNG or PDF (--help for options)
//   calvora-report render ...   a report template over a database (--help for options)
//   calvora-report trace ...    the impact report of a gage found out of tolerance
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "Commands.h"
#include "console/ConsoleOptions.h"
#include "console/QuietQtMessages.h"
#include "settings/PathArguments.h"

namespace {

struct Subcommand {
    const char *name;
    int (*run)(const QStringList &);
};

constexpr Subcommand kSubcommands[] = {
    {"label", runLabelCommand},
    {"render", runRenderCommand},
    {"trace", runTraceCommand},
};

constexpr std::string_view kUsage =
    "usage: calvora-report label [options]    a calibration label as PNG or PDF\n"
    "       calvora-report render [options]   a report template over a database\n"
    "       calvora-report trace [options]    the impact report of a gage found out of tolerance\n"
    "       calvora-report SUBCOMMAND --help  the options of a subcommand\n"
    "       calvora-report --help | --version\n";

int usage()
{
    return calvora::console::UsageError(kUsage);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && calvora::console::IsHelpOption(argv[1]))
        return calvora::console::PrintHelp(kUsage);
    if (argc == 2 && calvora::console::IsVersionOption(argv[1]))
        return calvora::console::PrintVersion("calvora-report");
    calvora::console::QuietQtPlatformNoise();
    // Fonts and painting need a GUI application; without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The arguments as bytes first: file names that are not UTF-8 are reached through
    // their folder or file descriptor (see PathArguments).
    QString argumentError;
    QStringList args = calvora::PathArguments(argc, argv, &argumentError);
    const int argumentCount = argc;
    QGuiApplication app(argc, argv);
    // Qt's own options (-platform ...) were taken out: the rest as Qt reads it.
    if (argc != argumentCount)
        args = app.arguments().mid(1);
    else if (!argumentError.isEmpty()) {
        std::fprintf(stderr, "calvora-report: %s\n", qPrintable(argumentError));
        return 2;
    }
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Subcommand &s : kSubcommands)
        if (name == QLatin1String(s.name))
            return s.run(args);
    return usage();
}
