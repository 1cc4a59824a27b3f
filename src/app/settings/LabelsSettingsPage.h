#pragma once
// "Settings - Labels": the label printer, the layout of the eight label lines with a
// preview, the tape width and offset, and the yearly colour label scheme.

#include "LabelSetup.h"
#include "SettingsPage.h"

#include <QStringList>
#include <array>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace calvora {

class ChoiceBox;
class ColorButton;
class LabelPreview;

class LabelsSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit LabelsSettingsPage(QWidget *parent = nullptr);

    void load(const Settings &settings) override;
    // A tape width or offset the user changed marks the settings (tapeChanged), so that
    // the save writes them; a value outside the boxes' range is kept until retyped.
    void store(Settings &settings) const override;
    // "Settings" governs "Use Label Printer", "Edit Reports" the printer choice.
    void registerPermissions(PermissionPolicy &policy) override;

    // Choice lists, filled by the caller; each keeps the selected value when it is among
    // the new entries. The field list gets an empty first entry (clearing the field).
    void setLabelFieldChoices(const QStringList &entries);
    void setPrinterEntries(const QStringList &entries);  // "Default Windows Printer" first
    // The eight label field choices read again after the field lists are filled.
    void setLabelFieldSelections(const std::array<QString, kLabelLineCount> &fields);
    // The "First Year" box (after the colour scheme replaced an empty year).
    void setStartYearText(const QString &text);

    // The label as the page shows it now, saved or not.
    LabelSetup labelSetup() const;
    bool usesLabelPrinter() const;

    // The preview under the label layout (the label commands fill it).
    LabelPreview *preview() const { return preview_; }
    QCheckBox *useLabelPrinterCheck() const { return useLabelPrinterCheck_; }
    ChoiceBox *printerChoice() const { return printerCombo_; }
    QSpinBox *tapeWidthBox() const { return tapeWidthSpin_; }
    QSpinBox *tapeOffsetBox() const { return tapeOffsetSpin_; }

signals:
    // The user changed a label text or field, the printer or the tape, or asked the
    // preview to be drawn again.
    void labelLayoutEdited();

private:
    QWidget *buildPrinterBox();
    QWidget *buildLayoutBox();
    QWidget *buildTapeBox();
    QWidget *buildColourBox();

    QCheckBox *useLabelPrinterCheck_ = nullptr;
    ChoiceBox *printerCombo_ = nullptr;
    std::array<QLineEdit *, kLabelLineCount> labelTextEdits_{};
    std::array<ChoiceBox *, kLabelLineCount> labelFieldCombos_{};
    LabelPreview *preview_ = nullptr;
    QSpinBox *tapeWidthSpin_ = nullptr;
    QSpinBox *tapeOffsetSpin_ = nullptr;
    int loadedTapeWidth_ = 0;
    int loadedTapeOffset_ = 0;
    QCheckBox *useColorLabelsCheck_ = nullptr;
    std::array<ColorButton *, 5> yearColorButtons_{};
    QLineEdit *startYearEdit_ = nullptr;
    QString loadedStartYear_;
};

}  // namespace calvora
