/*
 * Builds the label settings page from four boxes (printer, layout grid, tape, yearly colours) and
 * a LabelPreview, and copies them to and from Settings. The eight text edits and field drop-downs
 * are indexed 0 to 7, in the same order as Settings' label arrays and LabelSetup. Any user edit of
 * a text, field, printer or tape value, and the preview's refresh request, emits
 * labelLayoutEdited. For tape width, tape offset and start year the page remembers the loaded
 * values, so a stored value the control cannot show is written back unchanged until the user
 * changes it. labelSetup gathers the current, unsaved state by the same rules as store.
 */
#include "LabelsSettingsPage.h"

#include "settings/ui/ChoiceBox.h"
#include "settings/ui/ColorButton.h"
#include "presentation/ui/LabelPreview.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace calvora {

namespace {

// Translated where they are shown (tr() of the page, whose context these name).
constexpr const char *kYearCaptions[] = {
    QT_TRANSLATE_NOOP("calvora::LabelsSettingsPage", "First Year"),
    QT_TRANSLATE_NOOP("calvora::LabelsSettingsPage", "2nd Year"),
    QT_TRANSLATE_NOOP("calvora::LabelsSettingsPage", "3rd Year"),
    QT_TRANSLATE_NOOP("calvora::LabelsSettingsPage", "4th Year"),
    QT_TRANSLATE_NOOP("calvora::LabelsSettingsPage", "5th Year"),
};

// The boxes' ranges: wider than any label tape and any useful offset. A value read from
// the settings file outside them is kept until the user types another.
constexpr int kTapeWidthMax = 999;
// The offset box runs from -9999 to 9999, so the lines can move either way.
constexpr int kTapeOffsetLimit = 9999;

// The value to store: the box's, or the loaded one when the box shows that value as far
// as its range allows (the user has not changed it).
int storedValue(const QSpinBox *box, int loaded)
{
    // With a loaded width of 1500, the box shows 999, its maximum. If it still reads 999, 1500 is
    // stored; if the user set 120, 120 is stored. Only the value is compared, so typing 999 by
    // hand also keeps 1500. An in-range loaded value such as 40 is returned as it is unless the
    // box differs.
    return box->value() == std::clamp(loaded, box->minimum(), box->maximum()) ? loaded : box->value();
}

}  // namespace

LabelsSettingsPage::LabelsSettingsPage(QWidget *parent) : SettingsPage(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildPrinterBox());
    layout->addWidget(buildLayoutBox());
    preview_ = new LabelPreview(this);
    layout->addWidget(preview_);
    layout->addWidget(buildTapeBox());
    layout->addWidget(buildColourBox());
    layout->addStretch(1);
    setMaximumWidth(900);
    // The preview's refresh request goes out as the same signal as any layout edit, so one
    // listener serves both.
    connect(preview_, &LabelPreview::refreshRequested, this, &LabelsSettingsPage::labelLayoutEdited);
}

QWidget *LabelsSettingsPage::buildPrinterBox()
{
    auto *printerBox = new QGroupBox(tr("Settings for Label Printer"));
    printerBox->setObjectName(QStringLiteral("LabelPrinterBox"));
    auto *printerLayout = new QHBoxLayout(printerBox);
    useLabelPrinterCheck_ = new QCheckBox(tr("Use Label Printer"), printerBox);
    useLabelPrinterCheck_->setObjectName(QStringLiteral("UseLabelPrinterCheck"));
    printerCombo_ = new ChoiceBox(ChoiceBox::Fallback::FirstEntry, Qt::CaseInsensitive, printerBox);
    // The first entry keeps its stored text (older settings files hold it) under a
    // caption that fits this system.
    printerCombo_->setCaption(QString::fromUtf8(kDefaultPrinterEntry), tr("Default printer"));
    printerCombo_->setProvisionalEntries({QString::fromUtf8(kDefaultPrinterEntry)});
    printerCombo_->setMinimumContentsLength(24);
    printerLayout->addWidget(useLabelPrinterCheck_);
    printerLayout->addSpacing(24);
    auto *choosePrinterLabel = new QLabel(tr("Choose Label Printer:"));
    choosePrinterLabel->setObjectName(QStringLiteral("ChooseLabelPrinterLabel"));
    choosePrinterLabel->setBuddy(printerCombo_);
    printerCombo_->setAccessibleName(choosePrinterLabel->text());
    printerLayout->addWidget(choosePrinterLabel);
    printerLayout->addWidget(printerCombo_, 1);
    // activated fires only on a user choice, not on setValue or setEntries, so load does not
    // report an edit.
    connect(printerCombo_, &QComboBox::activated, this, &LabelsSettingsPage::labelLayoutEdited);
    return printerBox;
}

QWidget *LabelsSettingsPage::buildLayoutBox()
{
    auto *layoutBox = new QGroupBox(tr("Label Layout"));
    layoutBox->setObjectName(QStringLiteral("LabelLayoutBox"));
    auto *grid = new QGridLayout(layoutBox);
    grid->setHorizontalSpacing(8);
    // Two Text/Field heading pairs, one per side, sit over columns 1 to 4; column 0 holds the line
    // numbers.
    const QString headings[] = {tr("Text"), tr("Field"), tr("Text"), tr("Field")};
    for (int c = 0; c < 4; ++c) {
        auto *heading = new QLabel(headings[c]);
        heading->setObjectName(c % 2 == 0 ? QStringLiteral("LabelTextHeading") : QStringLiteral("LabelFieldHeading"));
        grid->addWidget(heading, 0, c + 1);
    }
    for (int line = 0; line < 4; ++line) {
        auto *number = new QLabel(QString::number(line + 1));
        number->setAlignment(Qt::AlignCenter);
        grid->addWidget(number, line + 1, 0);
        for (int side = 0; side < 2; ++side) {
            // For example, the second row on the right side gives 1*4+1 = 5, the sixth slot, which
            // is key 22 in LabelSetup's order.
            const int key = side * 4 + line;  // 1..4 then 11..44
            labelTextEdits_[key] = new QLineEdit(layoutBox);
            // "g_"/"c_" and a column name; the column is matched without regard to case,
            // as on the S/N Display drop-downs.
            labelFieldCombos_[key] = new ChoiceBox(ChoiceBox::Fallback::None, Qt::CaseInsensitive, layoutBox);
            grid->addWidget(labelTextEdits_[key], line + 1, 1 + side * 2);
            grid->addWidget(labelFieldCombos_[key], line + 1, 2 + side * 2);
        }
    }
    for (int c = 1; c <= 4; ++c)
        grid->setColumnStretch(c, 1);
    // textEdited fires only when the user types, unlike textChanged, so load's setText emits
    // nothing.
    for (QLineEdit *edit : labelTextEdits_)
        connect(edit, &QLineEdit::textEdited, this, &LabelsSettingsPage::labelLayoutEdited);
    for (QComboBox *combo : labelFieldCombos_)
        connect(combo, &QComboBox::activated, this, &LabelsSettingsPage::labelLayoutEdited);
    return layoutBox;
}

QWidget *LabelsSettingsPage::buildTapeBox()
{
    auto *tapeBox = new QGroupBox(tr("Label Tape"));
    tapeBox->setObjectName(QStringLiteral("LabelTapeBox"));
    auto *form = new QFormLayout(tapeBox);
    const auto addRow = [&](const QString &caption, QSpinBox *box) {
        auto *label = new QLabel(caption, tapeBox);
        label->setBuddy(box);
        box->setAccessibleName(caption);
        form->addRow(label, box);
        // valueChanged fires on programmatic setValue too, which is why load blocks these two
        // boxes' signals.
        connect(box, &QSpinBox::valueChanged, this, &LabelsSettingsPage::labelLayoutEdited);
    };
    tapeWidthSpin_ = new QSpinBox(tapeBox);
    tapeWidthSpin_->setRange(0, kTapeWidthMax);
    // 0 (the default) takes the width from the printer's paper.
    tapeWidthSpin_->setSpecialValueText(tr("Printer paper"));
    tapeWidthSpin_->setToolTip(tr("The tape width in millimetres; the printer paper's width when 0"));
    addRow(tr("Tape Width (mm)"), tapeWidthSpin_);
    tapeOffsetSpin_ = new QSpinBox(tapeBox);
    tapeOffsetSpin_->setRange(-kTapeOffsetLimit, kTapeOffsetLimit);
    tapeOffsetSpin_->setToolTip(tr("Moves the label lines down (or up, below 0) by printer dots"));
    addRow(tr("Tape Offset (dots)"), tapeOffsetSpin_);
    return tapeBox;
}

QWidget *LabelsSettingsPage::buildColourBox()
{
    auto *colorBox = new QGroupBox(tr("Yearly Color Calibration Scheme"));
    colorBox->setObjectName(QStringLiteral("YearlyColorSchemeBox"));
    auto *colorLayout = new QVBoxLayout(colorBox);
    useColorLabelsCheck_ = new QCheckBox(tr("Use Color Label System"), colorBox);
    useColorLabelsCheck_->setObjectName(QStringLiteral("UseColorLabelsCheck"));
    colorLayout->addWidget(useColorLabelsCheck_);
    auto *sequenceLabel = new QLabel(tr("Yearly Color Sequence"));
    sequenceLabel->setObjectName(QStringLiteral("YearlyColorSequenceLabel"));
    colorLayout->addWidget(sequenceLabel);
    auto *years = new QGridLayout;
    years->setHorizontalSpacing(14);
    for (int y = 0; y < 5; ++y) {
        years->addWidget(new QLabel(tr(kYearCaptions[y])), 0, y, Qt::AlignHCenter);
        yearColorButtons_[y] = new ColorButton(colorBox);
        yearColorButtons_[y]->setColorValue(kDefaultYearColor);
        yearColorButtons_[y]->setAccessibleName(tr(kYearCaptions[y]));
        years->addWidget(yearColorButtons_[y], 1, y, Qt::AlignHCenter);
    }
    startYearEdit_ = new QLineEdit(colorBox);
    startYearEdit_->setInputMask(QStringLiteral("9999"));
    startYearEdit_->setAlignment(Qt::AlignCenter);
    startYearEdit_->setMaximumWidth(startYearEdit_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    startYearEdit_->setToolTip(tr("The year that takes the first colour"));
    years->addWidget(startYearEdit_, 2, 0, Qt::AlignHCenter);
    years->setColumnStretch(5, 1);
    colorLayout->addLayout(years);
    return colorBox;
}

void LabelsSettingsPage::load(const Settings &s)
{
    useLabelPrinterCheck_->setChecked(s.useLabelPrinter);
    // An empty list in the settings leaves the entries the combo already holds, such as the
    // default printer entry, instead of emptying it.
    if (!s.printerEntries.isEmpty())
        printerCombo_->setEntries(s.printerEntries);
    printerCombo_->setValue(s.labelPrinter());
    for (int k = 0; k < kLabelLineCount; ++k) {
        labelTextEdits_[k]->setText(s.labelText[size_t(k)]);
        labelFieldCombos_[k]->setValue(s.labelField[size_t(k)]);
    }
    {
        // Without the blockers, the setValue calls below would emit valueChanged and report the
        // load as a layout edit.
        const QSignalBlocker widthBlocker(tapeWidthSpin_);
        const QSignalBlocker offsetBlocker(tapeOffsetSpin_);
        // These keep the values before clamping: 1500 shows as 999, and store writes 1500 back
        // through storedValue.
        loadedTapeWidth_ = s.tapeWidthMM;
        loadedTapeOffset_ = s.tapeYOffset;
        tapeWidthSpin_->setValue(s.tapeWidthMM);
        tapeOffsetSpin_->setValue(s.tapeYOffset);
    }
    useColorLabelsCheck_->setChecked(s.useColorLabels);
    for (int y = 0; y < 5; ++y)
        yearColorButtons_[y]->setColorValue(s.yearColor[size_t(y)]);
    // The mask keeps digits only; a stored text it cannot show is written back unchanged
    // unless the user types a new year.
    loadedStartYear_ = s.startYearColor;
    startYearEdit_->setText(s.startYearColor);
    // store takes the edit's text only when isModified is true, and that happens only when the
    // user edits the field.
    startYearEdit_->setModified(false);
}

void LabelsSettingsPage::store(Settings &s) const
{
    s.useLabelPrinter = useLabelPrinterCheck_->isChecked();
    // The combo's whole entry list is saved along with the choice, so printers added at run time
    // come back on the next load.
    s.printerEntries = printerCombo_->entries();
    s.selectLabelPrinter(printerCombo_->value());
    for (int k = 0; k < kLabelLineCount; ++k) {
        s.labelText[size_t(k)] = labelTextEdits_[k]->text();
        s.labelField[size_t(k)] = labelFieldCombos_[k]->value();
    }
    const int width = storedValue(tapeWidthSpin_, loadedTapeWidth_);
    const int offset = storedValue(tapeOffsetSpin_, loadedTapeOffset_);
    // The tape values and the tapeChanged flag are written only when width or offset differ from
    // what `s` holds. For example, a loaded 0/0 left untouched leaves tapeChanged as it was.
    if (width != s.tapeWidthMM || offset != s.tapeYOffset) {
        s.tapeWidthMM = width;
        s.tapeYOffset = offset;
        s.tapeChanged = true;
    }
    s.useColorLabels = useColorLabelsCheck_->isChecked();
    for (int y = 0; y < 5; ++y)
        s.yearColor[size_t(y)] = yearColorButtons_[y]->colorValue();
    // setStartYearText moves the same baseline, so a text set there also counts as unedited.
    s.startYearColor = startYearEdit_->isModified() ? startYearEdit_->text() : loadedStartYear_;
}

void LabelsSettingsPage::registerPermissions(PermissionPolicy &policy)
{
    RegisterControl(policy, QStringLiteral("Settings"), useLabelPrinterCheck_, ControlEffect::Enable);
    // The printer choice follows "Edit Reports", while the check box follows "Settings".
    RegisterControl(policy, QStringLiteral("Edit Reports"), printerCombo_, ControlEffect::Enable);
}

void LabelsSettingsPage::setLabelFieldChoices(const QStringList &entries)
{
    // A blank entry is added only when the list has none, so each field can be cleared without a
    // second blank appearing.
    QStringList withEmpty = entries;
    if (!withEmpty.contains(QString()))
        withEmpty.prepend(QString());
    for (ChoiceBox *box : labelFieldCombos_)
        box->setEntries(withEmpty);
}

void LabelsSettingsPage::setPrinterEntries(const QStringList &entries)
{
    printerCombo_->setEntries(entries);
}

// Only the field drop-downs change; the texts and the remembered tape and year values stay as they
// are.
void LabelsSettingsPage::setLabelFieldSelections(const std::array<QString, kLabelLineCount> &fields)
{
    for (int k = 0; k < kLabelLineCount; ++k)
        labelFieldCombos_[k]->setValue(fields[size_t(k)]);
}

// The text becomes the new remembered value as well, so a later store writes it back unless the
// user types over it.
void LabelsSettingsPage::setStartYearText(const QString &text)
{
    loadedStartYear_ = text;
    startYearEdit_->setText(text);
    startYearEdit_->setModified(false);
}

LabelSetup LabelsSettingsPage::labelSetup() const
{
    LabelSetup setup;
    for (int k = 0; k < kLabelLineCount; ++k) {
        setup.texts[size_t(k)] = labelTextEdits_[k]->text();
        setup.fields[size_t(k)] = labelFieldCombos_[k]->value();
    }
    // The same entries-then-select steps as store are run on a local Settings, so setup.printer is
    // what load would read back after a save, and the page's own settings are left untouched.
    Settings printers;
    printers.printerEntries = printerCombo_->entries();
    printers.selectLabelPrinter(printerCombo_->value());
    setup.printer = printers.labelPrinter();
    // storedValue is used as in store, so an out-of-range loaded tape value reaches the setup
    // unless the user changed the box.
    setup.tapeWidthMM = storedValue(tapeWidthSpin_, loadedTapeWidth_);
    setup.tapeYOffset = storedValue(tapeOffsetSpin_, loadedTapeOffset_);
    return setup;
}

bool LabelsSettingsPage::usesLabelPrinter() const
{
    // This reads the check box as it stands now, saved or not.
    return useLabelPrinterCheck_->isChecked();
}

}  // namespace calvora
