/*
 * Prints and previews gage labels: the label setup from the callback is combined with the current
 * gage and calibration header rows into lines, which printer_ prints or lays out for the preview.
 * printLabel lets a composition exception pass to its caller, while refreshPreview catches
 * DatabaseError and shows it in the preview.
 */
#include "LabelCommands.h"

#include <QToolButton>

#include "app/DataModule.h"
#include "db/DatabaseError.h"
#include "presentation/LabelComposer.h"
#include "presentation/ui/LabelPreview.h"
#include "common/Prompter.h"

namespace calvora {

namespace {

constexpr int kPreviewDpi = 180;  // when no printer can be asked

}  // namespace

LabelCommands::LabelCommands(DataModule &data, Prompter &prompter, std::function<LabelSetup()> currentLabel,
                             QObject *parent)
    : QObject(parent), data_(data), prompter_(prompter), currentLabel_(std::move(currentLabel))
{
}

void LabelCommands::connectButton(QToolButton *printLabel)
{
    // The button is enabled here, once it is connected to the command.
    printLabel->setEnabled(true);
    connect(printLabel, &QToolButton::clicked, this, &LabelCommands::printLabel);
}

labels::LabelLines LabelCommands::composeLines(const LabelSetup &label) const
{
    labels::LabelContent content;
    content.texts = label.texts;
    content.fields = label.fields;
    // Values come from the gage table and the calibration header query as they stand at call time,
    // so their current rows decide the label.
    return labels::ComposeLabelLines(content,
                                     labels::DatasetFieldValue(&data_.gageTable(), &data_.CalibrationHeaderQuery()));
}

void LabelCommands::printLabel()
{
    const LabelSetup label = currentLabel_();
    const labels::LabelLines lines = composeLines(label);  // a missing column ends the command here
    const labels::LabelPrintResult r = printer_.print(label.printer, lines, label.tapeWidthMM, label.tapeYOffset);
    if (!r.error.isEmpty())
        prompter_.ShowMessageDialog(tr("Label Not Printed"), r.error, 0);
}

QString LabelCommands::serialNumberText(const QString &item1Field, const QString &item2Field) const
{
    const Dataset &gage = data_.gageTable();
    const auto value = [&gage](const QString &column) {
        // A closed or empty table and a missing column all give empty text instead of an error.
        if (!gage.isOpen() || gage.isEmpty() || !gage.hasField(column))
            return QString();  // a column dropped since the choice was made shows nothing
        return gage.text(column);
    };
    return labels::SerialNumberText(value, item1Field, item2Field);
}

void LabelCommands::refreshPreview(LabelPreview &preview)
{
    const LabelSetup label = currentLabel_();
    labels::LabelLines lines;
    try {
        lines = composeLines(label);
    } catch (const DatabaseError &e) {
        preview.showMessage(tr("The label cannot be composed: %1").arg(e.message()));
        return;
    }
    // A label with no printed lines is not laid out; the preview says so.
    if (labels::PrintedLineCount(lines) == 0) {
        preview.showMessage(tr("Line 1 of the label is empty for this gage: nothing would be printed."));
        return;
    }
    const auto facts = printer_.factsFor(label.printer);
    // Without printer facts the layout assumes 180 dpi and a default LabelPaper for the tape
    // width, and the note tells the user.
    const int dpi = facts ? facts->dpi : kPreviewDpi;
    const int tape = labels::TapeWidth(label.tapeWidthMM, facts ? facts->paper : labels::LabelPaper{});
    const labels::LabelLayoutResult laid = labels::LayOutLabelText(lines, tape, dpi, label.tapeYOffset);
    // A failed layout shows its error text instead of a picture.
    if (!laid.figures) {
        preview.showMessage(laid.error);
        return;
    }
    const QString note = facts ? tr("Printer: %1.").arg(facts->printer)
                               : tr("No printer available: %1 dpi assumed.").arg(kPreviewDpi);
    preview.showLabel({lines, *laid.figures}, note);
}

}  // namespace calvora
