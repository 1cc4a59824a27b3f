#pragma once

#include <QObject>
#include <QString>

#include "presentation/LabelPrinter.h"

class QToolButton;

namespace calvora {

class DataModule;
class FileMenuView;
class Prompter;
struct Settings;

// "Print Label" of the Calibration page, the serial-number text of its summary, and
// the label preview of the "Settings - Labels" page. The label's texts, fields and
// printer are those the settings page holds now; the tape width and offset those of
// `startup`, the settings read at start-up (no page edits them).
class LabelCommands : public QObject {
    Q_OBJECT
public:
    LabelCommands(DataModule &data, Prompter &prompter, FileMenuView &fileMenu, const Settings &startup,
                  QObject *parent = nullptr);

    void connectButton(QToolButton *printLabel);

    // PrintLabel: one label for the current gage and the calibration selected on the
    // Calibration page. Nothing happens when line 1 is empty; a printer problem is
    // reported with a message; a field naming a missing column throws DatabaseError.
    void printLabel();

    // ShowSerialNumber's text for the current gage with the page's "S/N Display" fields.
    QString serialNumberText() const;

    // Lays out the current gage's label for the printer it would go to and shows it in
    // the preview of the settings page.
    void refreshPreview();

    labels::LabelPrinter &printer() { return printer_; }

private:
    labels::LabelLines composeLines() const;

    DataModule &data_;
    Prompter &prompter_;
    FileMenuView &fileMenu_;
    const Settings &startup_;
    labels::LabelPrinter printer_;
};

}  // namespace calvora
