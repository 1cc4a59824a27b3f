#include "LabelCommands.h"

#include <QToolButton>

#include "Settings.h"
#include "app/DataModule.h"
#include "db/DatabaseError.h"
#include "presentation/LabelComposer.h"
#include "presentation/ui/LabelPreview.h"
#include "settings/ui/FileMenuView.h"
#include "ui/Prompter.h"

namespace calvora {

namespace {

constexpr int kPreviewDpi = 180;  // when no printer can be asked

}  // namespace

LabelCommands::LabelCommands(DataModule &data, Prompter &prompter, FileMenuView &fileMenu, const Settings &startup,
                             QObject *parent)
    : QObject(parent), data_(data), prompter_(prompter), fileMenu_(fileMenu), startup_(startup)
{
    connect(&fileMenu_, &FileMenuView::pageShown, this, [this](int item) {
        if (item == FileMenuView::SettingsLabels)
            refreshPreview();
    });
    connect(&fileMenu_, &FileMenuView::labelLayoutEdited, this, &LabelCommands::refreshPreview);
    connect(fileMenu_.labelPreview(), &LabelPreview::refreshRequested, this, &LabelCommands::refreshPreview);
}

void LabelCommands::connectButton(QToolButton *printLabel)
{
    printLabel->setEnabled(true);
    connect(printLabel, &QToolButton::clicked, this, &LabelCommands::printLabel);
}

labels::LabelLines LabelCommands::composeLines() const
{
    Settings page;
    fileMenu_.store(page);
    labels::LabelContent content;
    content.texts = page.labelText;
    content.fields = page.labelField;
    return labels::ComposeLabelLines(content,
                                     labels::DatasetFieldValue(&data_.MasterTable(), &data_.CalibrationHeaderQuery()));
}

void LabelCommands::printLabel()
{
    Settings page;
    fileMenu_.store(page);
    const labels::LabelLines lines = composeLines();  // a missing column ends the command here
    const labels::LabelPrintResult r = printer_.print(page.labelPrinter(), lines, startup_.tapeWidthMM, startup_.tapeYOffset);
    if (!r.error.isEmpty())
        prompter_.ShowMessageDialog(QStringLiteral("Label Not Printed"), r.error, 0);
}

QString LabelCommands::serialNumberText() const
{
    Settings page;
    fileMenu_.store(page);
    const Dataset &gage = data_.MasterTable();
    const auto value = [&gage](const QString &column) {
        if (!gage.isOpen() || gage.isEmpty() || !gage.hasField(column))
            return QString();  // a column dropped since the choice was made shows nothing
        return gage.text(column);
    };
    return labels::SerialNumberText(value, page.snItem1Field, page.snItem2Field);
}

void LabelCommands::refreshPreview()
{
    LabelPreview *preview = fileMenu_.labelPreview();
    Settings page;
    fileMenu_.store(page);
    labels::LabelLines lines;
    try {
        lines = composeLines();
    } catch (const DatabaseError &e) {
        preview->showMessage(QStringLiteral("The label cannot be composed: ") + e.message());
        return;
    }
    if (labels::PrintedLineCount(lines) == 0) {
        preview->showMessage(QStringLiteral("Line 1 of the label is empty for this gage: nothing would be printed."));
        return;
    }
    const auto facts = printer_.factsFor(page.labelPrinter());
    const int dpi = facts ? facts->dpi : kPreviewDpi;
    const int tape = labels::TapeWidth(startup_.tapeWidthMM, facts ? facts->paper : labels::LabelPaper{});
    const labels::LabelLayoutResult laid = labels::LayOutLabelText(lines, tape, dpi, startup_.tapeYOffset);
    if (!laid.figures) {
        preview->showMessage(laid.error);
        return;
    }
    const QString note = facts ? QStringLiteral("Printer: %1.").arg(facts->printer)
                               : QStringLiteral("No printer available: %1 dpi assumed.").arg(kPreviewDpi);
    preview->showLabel({lines, *laid.figures}, note);
}

}  // namespace calvora
