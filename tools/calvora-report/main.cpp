// calvora-report: lays out labels and reports without a window.
//
//   calvora-report label ...    a calibration label as PNG or PDF (--help for options)
//   calvora-report render ...   a report template over a database (--help for options)
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "Commands.h"

namespace {

struct Subcommand {
    const char *name;
    int (*run)(const QStringList &);
};

constexpr Subcommand kSubcommands[] = {
    {"label", runLabelCommand},
    {"render", runRenderCommand},
};

int usage()
{
    std::fputs("usage: calvora-report label|render [options]   (calvora-report SUBCOMMAND --help)\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and painting need a GUI application; without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Subcommand &s : kSubcommands)
        if (name == QLatin1String(s.name))
            return s.run(args);
    return usage();
}
