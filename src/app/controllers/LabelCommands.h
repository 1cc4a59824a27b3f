#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "app/settings/LabelSetup.h"
#include "presentation/LabelPrinter.h"

class QToolButton;

namespace calvora {

class DataModule;
class LabelPreview;
class Prompter;

// "Print Label" of the Calibration page, the serial-number text of its summary, and
// the label preview of the "Settings - Labels" page, for the current gage. The label
// comes as a value: what the Labels page holds at the moment of the command.
class LabelCommands : public QObject {
    Q_OBJECT
public:
    // `currentLabel` gives the label as the Labels page holds it now, saved or not.
    LabelCommands(DataModule &data, Prompter &prompter, std::function<LabelSetup()> currentLabel,
                  QObject *parent = nullptr);

    void connectButton(QToolButton *printLabel);

    // PrintLabel: one label for the current gage and the calibration selected on the
    // Calibration page. Nothing happens when line 1 is empty; a printer problem is
    // reported with a message; a field naming a missing column throws DatabaseError.
    void printLabel();

    // ShowSerialNumber's text for the current gage with the two "S/N Display" fields.
    QString serialNumberText(const QString &item1Field, const QString &item2Field) const;

    // Lays out the current gage's label for the printer it would go to and shows it in
    // `preview`.
    void refreshPreview(LabelPreview &preview);

    labels::LabelPrinter &printer() { return printer_; }

private:
    labels::LabelLines composeLines(const LabelSetup &label) const;

    DataModule &data_;
    Prompter &prompter_;
    std::function<LabelSetup()> currentLabel_;
    labels::LabelPrinter printer_;
};

}  // namespace calvora
