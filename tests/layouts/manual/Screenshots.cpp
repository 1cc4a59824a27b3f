// Renders the field-layout widgets on a demo gage to PNG files for a person to look at
// (not a test): layouts_screenshots <folder>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>

#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/GridLayouts.h"
#include "layouts/ui/PictureViews.h"
#include "common/Prompter.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::layouts;

namespace {

// Round status icon: a transparent 16x16 pixmap with an antialiased 12-pixel disc inset by 2
// pixels, outlined in a darker shade of its fill.
QIcon dot(const QColor &colour)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

// A prompter that never waits for a person. Message dialogs go to stderr and count as Ok, text and
// file choosers return nothing, and the active-gage question is answered No, so the program can
// run unattended.
class QuietPrompter : public Prompter {
public:
    DialogButton ShowMessageDialog(const QString &i, const QString &c, int) override
    {
        std::fprintf(stderr, "message: %s%s\n", qPrintable(i), qPrintable(c));
        return DialogButton::Ok;
    }
    void showMessage(const QString &) override {}
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    ActiveGageAnswer askActiveGage() override { return ActiveGageAnswer::No; }
};

// The widget is shown and pending events are processed before grabbing, so layout and painting are
// done first. The result of saving is printed and returned, so one failed file is visible without
// stopping the run.
bool save(QWidget &w, const QString &path)
{
    w.show();
    QApplication::processEvents();
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The output folder is the first argument, else the current directory. mkpath creates it and
    // any missing parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    // The demo database sits in a temporary folder that is removed when main returns.
    QTemporaryDir dir;
    GageConnection connection;
    if (!connection.openEmbedded(dir.path() + QStringLiteral("/demo.db")).ok())
        return 1;
    // The three location choices are stored as one CRLF-joined string in the layout row for
    // gagelocation.
    connection.execute(QStringLiteral("UPDATE gagecolumns SET ListItems = ? WHERE FieldName = 'gagelocation'"),
                       {QStringLiteral("QC Lab\r\nShop Floor\r\nStores")});
    const struct {
        const char *sn, *description, *type, *maker, *location, *due;
        int status;
        double frequency;
        const char *memo;
    } gages[] = {
        {"MC-0042", "Outside micrometer 0-25 mm", "Micrometer", "Mitsu", "Shop Floor", "2026-09-15", 1, 12,
         "Anvil re-lapped 2024.\r\nUse the 25 mm standard for zero."},
        {"CL-0007", "Digital caliper 150 mm", "Caliper", "Tesal", "QC Lab", "2026-03-01", 0, 6, ""},
        {"PG-0101", "Pin gage set 1-10 mm", "Pin set", "Vermo", "Stores", "2027-01-20", 2, 24, ""},
    };
    // Values bind to the placeholders in order. Each picturelink is /pictures/<sn>.jpg, and no
    // such file is written here, which is what the last screenshot shows.
    for (const auto &g : gages)
        connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, gagedescription, gagetype, manufacturer, "
                                          "modelnumber, gagelocation, owner, checkedout, active, frequency, duedate, "
                                          "picturelink, gagememo) VALUES (?, '01', ?, ?, ?, 'M-100', ?, 'Quality', ?, 1, ?, ?, ?, ?)"),
                           {QString::fromUtf8(g.sn), QString::fromUtf8(g.description), QString::fromUtf8(g.type),
                            QString::fromUtf8(g.maker), QString::fromUtf8(g.location), g.status, g.frequency,
                            QString::fromUtf8(g.due), QStringLiteral("/pictures/%1.jpg").arg(QString::fromUtf8(g.sn)),
                            QString::fromUtf8(g.memo)});

    // Each dataset is given its table and opened before a builder or grid reads it.
    Dataset gageTable(&connection), gageColumns(&connection), calibrationColumns(&connection);
    gageTable.setTable(QStringLiteral("gagemaster"));
    gageColumns.setTable(QStringLiteral("gagecolumns"));
    calibrationColumns.setTable(QStringLiteral("calibrationcolumns"));
    gageTable.open();
    gageColumns.open();
    calibrationColumns.open();
    // Status numbers 0 to 3 with coloured dots. Numbers without an entry get no icon.
    const StatusChoices choices{{0, QStringLiteral("In"), dot(QColor(0x2e, 0xa0, 0x43))},
                                {1, QStringLiteral("Checked Out"), dot(QColor(0xd0, 0x3b, 0x2f))},
                                {2, QStringLiteral("Out for Calibration"), dot(QColor(0x2f, 0x6f, 0xd0))},
                                {3, QStringLiteral("Other"), dot(Qt::gray)}};

    // Each save is combined with &=, so later screenshots are still attempted after a failure, but
    // any failure makes the exit code 1.
    bool ok = true;
    GageEditor editor;
    BuildGageEditor(editor, gageTable, gageColumns, choices);
    editor.resize(420, 400);
    ok &= save(editor, out + QStringLiteral("/gage-editor.png"));

    QuietPrompter prompter;
    CalibrationEditor calibration;
    // Besides the layout rows, the builder receives the calibrationheader column information and
    // the quiet prompter.
    BuildCalibrationEditor(calibration, calibrationColumns, connection.columnInfos(QStringLiteral("calibrationheader")), prompter);
    // Entries 1 and 2 get sample text so the screenshot shows filled fields rather than blanks.
    calibration.setText(1, QStringLiteral("J. Rivera"));
    calibration.setText(2, QStringLiteral("Pass"));
    calibration.resize(360, 140);
    ok &= save(calibration, out + QStringLiteral("/calibration-editor.png"));

    DataGrid grid;
    // The dataset is attached before the layout and status calls, which act on the grid's columns.
    grid.setDataset(&gageTable);
    ApplyColumnLayout(grid, gageColumns, true);
    ApplyStatusColumns(grid, choices);
    grid.resize(900, 200);
    ok &= save(grid, out + QStringLiteral("/find-gage-grid.png"));

    GagePictureBox box;
    box.resize(300, 180);
    // Uses default picture settings and the gage table's current row, whose picture path does not
    // exist.
    ShowEditGagePicture(box, gageTable, PictureSettings{}, true);
    ok &= save(box, out + QStringLiteral("/picture-not-found.png"));
    return ok ? 0 : 1;
}
