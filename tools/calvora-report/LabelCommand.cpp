// calvora-report label: lays out the calibration label of one gage as the program's
// "Print Label" does and writes it as a PNG or PDF file, prints its figures, or sends
// it to a printer.
//
//   calvora-report label --database DBFILE [--data-folder DIR]
//                        --gage SERIAL | --gage-id ID [--calibration ID]
//                        [--dpi D] [--tape-mm W] [--explain]
//                        [--out FILE.png|FILE.pdf] [--print [PRINTER]]
//
// The label's texts and fields, TapeWidthMM, TapeYOffset and LabelPrinter come from the
// settings file "Calvora.ini" of the data folder (default: the program's user data
// folder). Without --calibration the newest calibration of the gage is used, the one
// the Calibration page selects when it opens. --gage takes the gage with that serial
// number and the lowest suffix.
//
// The tape width is --tape-mm, else TapeWidthMM, else (no printer paper to read) 12 mm;
// the resolution is --dpi, default 180. With --print the label goes to PRINTER (or the
// LabelPrinter setting) by the program's rule, and its paper and resolution decide.
#include "Commands.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>
#include <type_traits>

#include "settings/DataFolders.h"
#include "settings/Settings.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "layouts/FieldLayout.h"
#include "presentation/LabelComposer.h"
#include "presentation/LabelPainting.h"
#include "presentation/LabelPrinter.h"
#include "presentation/OutputFile.h"

using namespace calvora;
using namespace calvora::labels;

namespace {

// The resolution when --dpi is not given and nothing is printed; with --print, parse refuses --dpi
// and the printer's own resolution is used instead.
constexpr int kDefaultDpi = 180;
// Label printers print at 180 to 600 dots per inch; far beyond that the label image
// would take gigabytes.
constexpr int kMaxDpi = 4800;

// Writes one line to standard output, which carries only the --explain key=value lines, so they
// can be read apart from the warnings and messages that go to standard error.
void out(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

// Writes one line to standard error; the exit status is left to the caller.
void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

// Goes to standard error after a usage error and to standard output, followed by kOptions, for
// --help.
const char kUsage[] =
    "usage: calvora-report label --database DBFILE [--data-folder DIR]\n"
    "                            --gage SERIAL | --gage-id ID [--calibration ID]\n"
    "                            [--dpi D] [--tape-mm W] [--explain]\n"
    "                            [--out FILE.png|FILE.pdf] [--print [PRINTER]]\n";

const char kOptions[] =
    "\n"
    "Lays out a gage's calibration label as the program prints it.\n"
    "\n"
    "Options:\n"
    "  --database DBFILE     a database file, or a file DSN (*.dsn) of a database server\n"
    "  --data-folder DIR     the user data folder whose settings give the label layout\n"
    "  --gage SERIAL         the gage, by serial number\n"
    "  --gage-id ID          the gage, by its id\n"
    "  --calibration ID      the calibration the label shows (default: the newest)\n"
    "  --dpi D               the printer resolution in dots per inch\n"
    "  --tape-mm W           the tape width in millimetres\n"
    "  --explain             print the label's lines and figures as key=value lines\n"
    "  --out FILE            write the label to FILE.png or FILE.pdf\n"
    "  --print [PRINTER]     send it to PRINTER or the LabelPrinter setting (its paper and\n"
    "                        resolution)\n"
    "  -h, --help            show this help and exit\n"
    "\n"
    "Exit status: 0 done, 1 failure with a message on standard error, 2 usage error.\n";

// Returns the usage-error status 2; parse has already written the specific reason before this
// text.
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Filled by parse. The optionals tell "not given" apart from a given value, so --tape-mm 0 still
// overrides the TapeWidthMM setting in run.
struct Options {
    QString database;
    QString dataFolder;
    QString gageSerial;
    std::optional<qlonglong> gageId;
    std::optional<qlonglong> calibrationId;
    std::optional<int> dpi;
    std::optional<int> tapeMM;
    QString outFile;
    bool explain = false;
    bool print = false;
    // Empty means the LabelPrinter setting decides.
    QString printer;
};

// toLongLong fails on empty text, non-digits or a value out of range, and sets value to 0 in that
// case.
bool parseNumber(const QString &text, qlonglong &value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// Parses the options; a message on standard error and false when they do not fit.
bool parse(const QStringList &args, Options &o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An argument starting with "--" counts as the next option, not a value, so "--gage --dpi
        // 300" reports "--gage needs a value"; a value that itself begins with "--" can never be
        // given.
        const auto next = [&](QString &into) {
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
                err(QStringLiteral("%1 needs a value").arg(a));
                return false;
            }
            into = args[++i];
            return true;
        };
        // Works for both optional<int> and optional<qlonglong>. Values are kept within
        // low..1,000,000, so narrowing to int is lossless: "--dpi 0" fails the low bound of 1, and
        // "--dpi 5000" passes here and is refused later by kMaxDpi.
        const auto number = [&](auto &into, qlonglong low) {
            QString text;
            qlonglong v = 0;
            if (!next(text))
                return false;
            if (!parseNumber(text, v) || v < low || v > 1000000) {
                err(QStringLiteral("%1: \"%2\" is not a number of %3 or more").arg(a, text).arg(low));
                return false;
            }
            using Value = typename std::remove_reference_t<decltype(into)>::value_type;
            into = Value(v);
            return true;
        };
        if (a == QLatin1String("--database")) {
            if (!next(o.database)) return false;
        } else if (a == QLatin1String("--data-folder")) {
            if (!next(o.dataFolder)) return false;
        } else if (a == QLatin1String("--gage")) {
            if (!next(o.gageSerial)) return false;
        } else if (a == QLatin1String("--gage-id")) {
            if (!number(o.gageId, 1)) return false;
        } else if (a == QLatin1String("--calibration")) {
            if (!number(o.calibrationId, 1)) return false;
        } else if (a == QLatin1String("--dpi")) {
            if (!number(o.dpi, 1)) return false;
        } else if (a == QLatin1String("--tape-mm")) {
            if (!number(o.tapeMM, 0)) return false;
        } else if (a == QLatin1String("--out")) {
            if (!next(o.outFile)) return false;
        } else if (a == QLatin1String("--explain")) {
            o.explain = true;
        } else if (a == QLatin1String("--print")) {
            o.print = true;
            // The printer name is optional: "--print Office" sets it, while "--print --explain" or
            // a trailing "--print" leaves it empty so the setting is used.
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
                o.printer = args[++i];
        } else {
            err(QStringLiteral("unknown option %1").arg(a));
            return false;
        }
    }
    // Checked after the loop because --dpi may appear anywhere; together with the low bound of 1,
    // this keeps the resolution within 1..4800.
    if (o.dpi && *o.dpi > kMaxDpi) {
        err(QStringLiteral("--dpi: at most %1 dots per inch").arg(kMaxDpi));
        return false;
    }
    if (o.database.isEmpty()) {
        err(QStringLiteral("--database is required"));
        return false;
    }
    // Exactly one selector is allowed: with neither given, both sides are true; with both given,
    // both are false; either way the pair is refused.
    if (o.gageSerial.isEmpty() == !o.gageId.has_value()) {
        err(QStringLiteral("give one of --gage SERIAL and --gage-id ID"));
        return false;
    }
    // At least one action is required, otherwise the run would open the database and do nothing.
    if (!o.explain && !o.print && o.outFile.isEmpty()) {
        err(QStringLiteral("nothing to do: give --out FILE, --explain or --print"));
        return false;
    }
    // The suffix test ignores case, so "LABEL.PNG" is accepted; run makes the same
    // case-insensitive test to pick PDF or PNG.
    if (!o.outFile.isEmpty() && !o.outFile.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
        && !o.outFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        err(QStringLiteral("--out must name a .png or .pdf file"));
        return false;
    }
    // Printing takes its resolution and paper from the printer, so --dpi and --out cannot be
    // combined with it.
    if (o.print && (o.dpi || !o.outFile.isEmpty())) {
        err(QStringLiteral("--print takes the printer's resolution and goes to the printer: leave out --dpi and --out"));
        return false;
    }
    return true;
}

// Makes the folder absolute and cleaned, with a trailing slash: "cfg" from the working directory
// "/work" becomes "/work/cfg/"; the settings and label fields are read from this path.
QString folderWithSlash(QString folder)
{
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Prints every one of the kLabelLines lines, empty ones included, numbered from 1.
void explainLines(const LabelLines &lines)
{
    for (int k = 0; k < kLabelLines; ++k)
        out(QStringLiteral("line%1=%2").arg(k + 1).arg(lines[k]));
}

// One key per figure: W tape width, D resolution, L tape dots, n line count, P pitch, F font
// points, y the position of each laid-out line, and M the widest line. The font line reports the
// family QFontInfo resolves, which can differ from the one LabelFont asks for.
void explainFigures(const LaidOutLabel &label)
{
    const LabelFigures &f = label.figures;
    out(QStringLiteral("W=%1").arg(f.tapeWidthMM));
    out(QStringLiteral("D=%1").arg(f.dpi));
    out(QStringLiteral("L=%1").arg(f.tapeDots));
    out(QStringLiteral("n=%1").arg(f.lineCount));
    out(QStringLiteral("P=%1").arg(f.pitch));
    out(QStringLiteral("F=%1").arg(f.fontPoints));
    QStringList ys;
    for (int k = 0; k < f.lineCount; ++k)
        ys << QString::number(f.y[k]);
    out(QStringLiteral("y=%1").arg(ys.join(QLatin1Char(','))));
    out(QStringLiteral("M=%1").arg(f.widestLine));
    const QFont font = LabelFont(f.fontPoints);
    out(QStringLiteral("font=%1 %2pt").arg(QFontInfo(font).family()).arg(font.pointSize()));
    out(QStringLiteral("paper_width=%1").arg(f.paperWidthTenths));
    out(QStringLiteral("paper_length=%1").arg(f.paperLengthTenths));
}

int run(const Options &o)
{
    // Without --data-folder, the user data folder found from the process environment is used.
    const QString folder =
        folderWithSlash(o.dataFolder.isEmpty() ? FindDataFolders(ProcessFolderEnvironment()).userDataFolder : o.dataFolder);
    // Only a folder given explicitly is checked for existence; the default folder is passed on to
    // ReadSettings unchecked.
    if (!o.dataFolder.isEmpty() && !QFileInfo(folder).isDir()) {
        err(QStringLiteral("The data folder %1 does not exist.").arg(folder));
        return 1;
    }
    // The printer choice as the settings page makes it: a stored name that is not
    // installed selects "Default Windows Printer".
    const Settings settings = ReadSettings(folder, QPrinterInfo::availablePrinterNames());

    GageConnection connection;
    // A ".dsn" suffix selects a database server through a file DSN; any other path must be an
    // existing file, checked before the embedded open, so a mistyped path gets its own message.
    const bool dsn = o.database.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
    if (!dsn && !QFileInfo(o.database).isFile()) {
        err(QStringLiteral("The database file %1 does not exist.").arg(o.database));
        return 1;
    }
    const ConnectResult connected = dsn ? connection.openFileDsn(o.database) : connection.openEmbedded(o.database, false);
    if (!connected.ok()) {
        // The connection's failure is reported as its instruction followed by its content.
        err(connected.instruction + QStringLiteral(": ") + connected.content);
        return 1;
    }

    Dataset gage(&connection);
    // By id, the query returns at most one row. By serial, rows are ordered by suffix and then
    // gage_id, so the first row is the lowest suffix, with ties going to the lowest gage_id.
    if (o.gageId)
        gage.setQuery(QStringLiteral("SELECT * FROM gagemaster WHERE gage_id = ?"), {*o.gageId});
    else
        gage.setQuery(QStringLiteral("SELECT * FROM gagemaster WHERE gagesn = ? ORDER BY suffix, gage_id"),
                      {o.gageSerial});
    gage.open();
    if (gage.isEmpty()) {
        err(o.gageId ? QStringLiteral("There is no gage with gage_id %1.").arg(*o.gageId)
                     : QStringLiteral("There is no gage with the serial number \"%1\".").arg(o.gageSerial));
        return 1;
    }
    gage.first();
    // The chosen gage's key limits the calibration query, so only this gage's calibrations can be
    // used.
    const QVariant gageKey = gage.value(QStringLiteral("gage_id"));

    Dataset calibration(&connection);
    if (o.calibrationId) {
        // The gage_id condition makes another gage's calibration id match nothing, which is then
        // reported as "has no calibration".
        calibration.setQuery(QStringLiteral("SELECT * FROM calibrationheader WHERE calibration_id = ? AND gage_id = ?"),
                             {*o.calibrationId, gageKey});
    } else {
        // Newest first by calibrationdate, so first() below selects the newest calibration.
        calibration.setQuery(QStringLiteral("SELECT * FROM calibrationheader WHERE calibrationheader.gage_id = ? "
                                            "ORDER BY calibrationdate DESC"),
                             {gageKey});
    }
    calibration.open();
    // Only an explicit --calibration that matches nothing fails; without one, a gage with no
    // calibrations still goes on with an empty calibration set.
    if (o.calibrationId && calibration.isEmpty()) {
        err(QStringLiteral("Gage %1 has no calibration with calibration_id %2.").arg(gageKey.toString()).arg(*o.calibrationId));
        return 1;
    }
    calibration.first();

    // The fields as the settings page holds them: the stored choices are selected only
    // when the label printer is in use, and only when they name a column.
    LabelContent content;
    // The label texts always come from the settings; only the fields depend on UseLabelPrinter.
    content.texts = settings.labelText;
    if (settings.useLabelPrinter) {
        // The choices are the gage columns together with the calibrationheader columns; each
        // stored field that is not among them comes back in unmatched and is left empty, with one
        // warning per field.
        const QStringList choices = layouts::MakeLabelFieldChoices(
            gage.fieldNames(), connection.columnNames(QStringLiteral("calibrationheader")));
        QStringList unmatched;
        content.fields = SelectLabelFields(ReadLabelFields(folder), choices, &unmatched);
        for (const QString &field : unmatched)
            err(QStringLiteral("Warning: the label field \"%1\" names no column; it stays empty.").arg(field));
    } else if (ReadLabelFields(folder) != std::array<QString, 8>{}) {
        err(QStringLiteral("Warning: UseLabelPrinter is off in %1, so the label fields are empty, as in the program.")
                .arg(SettingsFile(folder)));
    }
    // Field values are read from the current rows of gage and calibration, which were positioned
    // by first() above.
    const LabelLines lines = ComposeLabelLines(content, DatasetFieldValue(&gage, &calibration));
    // --tape-mm overrides the TapeWidthMM setting, including when it is given as 0.
    const int tapeSetting = o.tapeMM ? *o.tapeMM : settings.tapeWidthMM;

    if (o.print) {
        LabelPrinter printer;
        // A printer named on the command line wins over the LabelPrinter setting.
        const QString choice = o.printer.isEmpty() ? settings.labelPrinter() : o.printer;
        // Warns only for an explicitly named printer, other than the default entry, that
        // ChooseLabelPrinter cannot match among the installed printers; the message names
        // printer.selectedPrinter(), or "no printer" when that is empty.
        if (!o.printer.isEmpty() && o.printer != QLatin1String(kDefaultPrinterEntry)
            && ChooseLabelPrinter(choice, QPrinterInfo::availablePrinterNames(), QString()).isEmpty())
            err(QStringLiteral("Warning: no printer \"%1\" is installed; the label goes to %2.")
                    .arg(o.printer, printer.selectedPrinter().isEmpty() ? QStringLiteral("no printer") : printer.selectedPrinter()));
        const LabelPrintResult r = printer.print(choice, lines, tapeSetting, settings.tapeYOffset);
        // With --explain, the lines are printed even if printing fails; the figures are printed
        // only when there were lines and no error.
        if (o.explain) {
            explainLines(lines);
            // An empty label prints n=0, sends nothing and exits 0 without the "Printed on"
            // message.
            if (r.lineCount == 0)
                out(QStringLiteral("n=0"));
            else if (r.error.isEmpty())
                explainFigures(r.label);
        }
        if (!r.error.isEmpty()) {
            err(r.error);
            return 1;
        }
        // The confirmation goes to standard error, so standard output keeps only the --explain
        // lines.
        if (r.lineCount > 0)
            err(QStringLiteral("Printed on %1").arg(r.printer));
        return 0;
    }

    // An empty LabelPaper means there is no printer paper to read, so the width comes from the
    // setting or the fallback.
    const int W = TapeWidth(tapeSetting, LabelPaper{});
    const int D = o.dpi ? *o.dpi : kDefaultDpi;
    const LabelLayoutResult laid = LayOutLabelText(lines, W, D, settings.tapeYOffset);
    if (o.explain)
        explainLines(lines);
    // An empty label counts as success unless a file was asked for.
    if (laid.lineCount == 0) {
        if (o.explain)
            out(QStringLiteral("n=0"));
        if (o.outFile.isEmpty())
            return 0;
        // Asked for a file, which an empty label cannot give: say so rather than leave
        // the caller looking for it.
        err(QStringLiteral("The label has no lines, so %1 was not written: the label texts and fields "
                           "(LabelText1..., LabelField1..., UseLabelPrinter) in %2 give it none for this gage.")
                .arg(o.outFile, SettingsFile(folder)));
        return 1;
    }
    // There are lines but no figures, so the layout failed and laid.error says why.
    if (!laid.figures) {
        err(laid.error);
        return 1;
    }
    // The lines and their figures together feed the explain output, the PDF and the PNG.
    const LaidOutLabel label{lines, *laid.figures};
    if (o.explain)
        explainFigures(label);
    if (o.outFile.isEmpty())
        return 0;
    QString error;
    // Since parse allows only .png and .pdf, anything that is not .pdf here is written as PNG.
    if (o.outFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        if (!WriteLabelPdf(o.outFile, label, &error)) {
            err(error);
            return 1;
        }
        return 0;
    }
    const QImage image = RenderLabelImage(label);
    // A null image means the page is too large to render; the message gives its size in dots from
    // LabelPageDots so a lower --dpi can be chosen.
    if (image.isNull()) {
        err(QStringLiteral("The label at %1 dpi is too large for an image (%2 x %3 dots): give a lower --dpi.")
                .arg(D)
                .arg(LabelPageDots(label.figures).width())
                .arg(LabelPageDots(label.figures).height()));
        return 1;
    }
    if (!WriteImageFile(o.outFile, image, "PNG", &error)) {
        err(error);
        return 1;
    }
    return 0;
}

}  // namespace

int runLabelCommand(const QStringList &args)
{
    // Help is looked for anywhere in the arguments before parsing, so it wins even where it would
    // be an option's value, as in "--gage -h".
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        std::fputs(kOptions, stdout);
        return 0;
    }
    Options options;
    if (!parse(args, options))
        return usage();
    // A DatabaseError from any query or open in run ends with status 1; other exceptions are not
    // caught here.
    try {
        return run(options);
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
}
