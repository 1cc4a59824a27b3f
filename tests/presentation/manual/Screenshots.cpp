// Renders the icon chooser ("Icons") to a PNG file, to look at it:
//   presentation_screenshots <folder>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QLineEdit>
#include <QTemporaryDir>

#include "IconFiles.h"
#include "presentation/ui/IconChooserDialog.h"

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when none is set, so the program runs without a
    // display while a caller's own choice still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The output folder is the first argument, or the system temp folder when none is given.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();

    // The icons are written into a QTemporaryDir, which is deleted when dir goes out of scope at
    // the end of main.
    QTemporaryDir dir;
    const QString icons = dir.path() + QStringLiteral("/icons/");
    QDir().mkpath(icons);
    calvora::test::writeIcon(icons, QStringLiteral("lost.png"), 16, QColor(0x2e, 0x9d, 0x3a));
    calvora::test::writeIcon(icons, QStringLiteral("repair.png"), 32, QColor(0xe0, 0x7b, 0x10));
    calvora::test::writeFuchsiaBitmap(icons, QStringLiteral("scrap.bmp"), 32);

    calvora::IconChooserDialog dialog(icons);
    dialog.prepare(5);
    dialog.descriptionEdit()->setText(QStringLiteral("Lost"));
    dialog.show();
    dialog.fileList()->setCurrentRow(0);
    // Runs the events queued by show and the row change before the window is grabbed.
    QApplication::processEvents();
    // Exits with 0 when the PNG was saved and 1 when saving failed.
    return dialog.grab().save(QDir(out).filePath(QStringLiteral("icon-dialog.png"))) ? 0 : 1;
}
