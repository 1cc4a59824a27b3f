#include "FileMenuView.h"

#include "ChoiceBox.h"
#include "ColorButton.h"
#include "FileFilter.h"
#include "Settings.h"
#include "StatusSettingsPage.h"
#include "Theme.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "presentation/ui/LabelPreview.h"
#include "ui/Prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <QMetaMethod>

#include <exception>
#include <functional>

namespace calvora {

namespace {

constexpr const char *kItemCaptions[] = {
    "Settings - Database", "Settings - Calibration", "Settings - Reports", "Settings - Tables",
    "Settings - Status",   "Settings - Labels",      "Settings - Other",   "Calvora Help",
    "Report Help",         "About",                  "Security",           "Exit Calvora",
    "Blank",
};
static_assert(std::size(kItemCaptions) == FileMenuView::ItemCount);

constexpr const char *kReportCaptions[] = {"Overdue Report", "Gage Report", "Check-Out Report",
                                           "Calibration Report", "Calibration History Report"};
constexpr int kReportNumbers[] = {0, 1, 4, 3, 103};

constexpr const char *kTypeCaptions[] = {"Integer", "Text(50)", "Memo", "Date", "Decimal", "Boolean"};

constexpr const char *kYearCaptions[] = {"First Year", "2nd Year", "3rd Year", "4th Year", "5th Year"};

bool isPageItem(int item)
{
    return item <= FileMenuView::SettingsOther || item == FileMenuView::Security || item == FileMenuView::Blank;
}

QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

// Field drop-downs start with an empty entry, which is how a field is cleared; a list
// that brings its own keeps it where it is.
QStringList withEmptyEntry(QStringList entries)
{
    if (!entries.contains(QString()))
        entries.prepend(QString());
    return entries;
}

// The cells of a layout list. The FieldName column becomes a drop-down of the table's
// column names once they are known (the value already in the cell stays selectable even
// when it is no column any more). A cell edit is written through to the database at
// once; when that fails the message goes to `onError` instead of unwinding through the
// event loop, and the row keeps its old value.
class LayoutListDelegate : public QStyledItemDelegate {
public:
    LayoutListDelegate(std::function<void(const QString &)> onError, QObject *parent)
        : QStyledItemDelegate(parent), onError_(std::move(onError))
    {
    }

    void setFieldNames(int column, QStringList names)
    {
        fieldNameColumn_ = column;
        names_ = std::move(names);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isFieldNameCell(index))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setFrame(false);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (!isFieldNameCell(index)) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        auto *box = static_cast<QComboBox *>(editor);
        const QString current = index.data(Qt::EditRole).toString();
        QStringList entries = names_;
        if (!current.isEmpty() && !entries.contains(current, Qt::CaseInsensitive))
            entries.prepend(current);
        box->clear();
        box->addItems(entries);
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].compare(current, Qt::CaseInsensitive) == 0)
                box->setCurrentIndex(i);
        }
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        try {
            if (!isFieldNameCell(index)) {
                QStyledItemDelegate::setModelData(editor, model, index);
                return;
            }
            auto *box = static_cast<QComboBox *>(editor);
            if (box->currentIndex() >= 0 && box->currentText() != index.data(Qt::EditRole).toString())
                model->setData(index, box->currentText(), Qt::EditRole);
        } catch (const std::exception &e) {
            if (onError_)
                onError_(QString::fromUtf8(e.what()));
        }
    }

private:
    bool isFieldNameCell(const QModelIndex &index) const
    {
        return index.column() == fieldNameColumn_ && !names_.isEmpty();
    }

    std::function<void(const QString &)> onError_;
    int fieldNameColumn_ = -1;
    QStringList names_;
};

QPushButton *browseButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setToolTip(QStringLiteral("Browse"));
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 18);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------

FileMenuView::FileMenuView(Prompter *prompter, QWidget *parent) : QWidget(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("fileMenuView"));

    items_ = new QListWidget(this);
    items_->setObjectName(QStringLiteral("fileMenuItems"));
    items_->setFrameShape(QFrame::NoFrame);
    items_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const char *caption : kItemCaptions)
        items_->addItem(qs(caption));
    items_->item(Blank)->setHidden(true);
    int widest = 0;
    for (int i = 0; i < ItemCount; ++i)
        widest = std::max(widest, items_->fontMetrics().horizontalAdvance(items_->item(i)->text()));
    items_->setFixedWidth(widest + 64);

    pages_ = new QStackedWidget(this);
    pageOf_[SettingsDatabase] = pageFrame(SettingsDatabase, buildDatabasePage(), true);
    pageOf_[SettingsCalibration] = pageFrame(SettingsCalibration, buildCalibrationPage(), true);
    pageOf_[SettingsReports] = pageFrame(SettingsReports, buildReportsPage(), true);
    pageOf_[SettingsTables] = pageFrame(SettingsTables, buildTablesPage(), false);
    pageOf_[SettingsStatus] = pageFrame(SettingsStatus, buildStatusPage(), true);
    pageOf_[SettingsLabels] = pageFrame(SettingsLabels, buildLabelsPage(), true);
    pageOf_[SettingsOther] = pageFrame(SettingsOther, buildOtherPage(), true);
    securityPlaceholder_ = buildPlaceholderPage(QStringLiteral("Security"));
    pageOf_[Security] = securityPlaceholder_;
    pageOf_[Blank] = new QWidget;
    for (QWidget *page : pageOf_) {
        if (page)
            pages_->addWidget(page);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(items_);
    layout->addWidget(pages_, 1);

    // Arrow keys and clicks move between pages; the command items act on a click or
    // Enter only, and the list keeps showing the page that is open.
    connect(items_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != current_ && isPageItem(row))
            showItem(row);
        else if (row != current_) {
            const QSignalBlocker blocker(items_);
            items_->setCurrentRow(current_ == Blank ? -1 : current_);
        }
    });
    const auto activate = [this](QListWidgetItem *item) {
        const int row = items_->row(item);
        if (!isPageItem(row))
            showItem(row);
    };
    connect(items_, &QListWidget::itemClicked, this, activate);
    connect(items_, &QListWidget::itemActivated, this, activate);

    showItem(SettingsDatabase);
}

FileMenuView::~FileMenuView() = default;

QStringList FileMenuView::itemCaptions()
{
    QStringList list;
    for (const char *caption : kItemCaptions)
        list << qs(caption);
    return list;
}

int FileMenuView::reportNumber(ReportFile report)
{
    return report >= 0 && report < ReportFileCount ? kReportNumbers[report] : -1;
}

// ---------------------------------------------------------------------------------------
// Page construction

QWidget *FileMenuView::pageFrame(Item item, QWidget *content, bool saveAndClose)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fileMenuPage%1").arg(int(item)));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->setSpacing(8);

    auto *title = new QLabel(qs(kItemCaptions[item]), page);
    title->setObjectName(QStringLiteral("fileMenuPageTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    if (saveAndClose) {
        auto *bar = new QHBoxLayout;
        bar->addStretch(1);
        auto *button = new QPushButton(QStringLiteral("Save and Close"), page);
        button->setObjectName(QStringLiteral("saveAndClose"));
        button->setMinimumWidth(120);
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, &FileMenuView::saveAndCloseRequested);
        bar->addWidget(button);
        layout->addLayout(bar);
        saveButtons_[item] = button;
    }
    return page;
}

QWidget *FileMenuView::buildPlaceholderPage(const QString &text)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 12, 18, 12);
    auto *title = new QLabel(text, page);
    title->setObjectName(QStringLiteral("fileMenuPageTitle"));
    layout->addWidget(title);
    layout->addStretch(1);
    return page;
}

QWidget *FileMenuView::fieldListBox(const QString &caption, FieldListControls &controls, FieldList list)
{
    auto *box = new QGroupBox(caption);
    box->setObjectName(list == FieldList::Gage ? QStringLiteral("GageFieldListBox") : QStringLiteral("CalibrationFieldListBox"));
    auto *layout = new QVBoxLayout(box);
    controls.view = new QTableView(box);
    controls.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    controls.view->setSelectionMode(QAbstractItemView::SingleSelection);
    controls.view->verticalHeader()->setDefaultSectionSize(controls.view->fontMetrics().height() + 8);
    controls.view->verticalHeader()->setVisible(false);
    controls.view->horizontalHeader()->setStretchLastSection(true);
    controls.view->setMinimumSize(320, 220);
    QAbstractItemDelegate *standard = controls.view->itemDelegate();
    controls.view->setItemDelegate(new LayoutListDelegate(
        [this](const QString &message) {
            // Nothing typed is dropped silently: the main window's error handler shows
            // the failure; without one the plain message box does.
            if (isSignalConnected(QMetaMethod::fromSignal(&FileMenuView::fieldListEditFailed)))
                emit fieldListEditFailed(message);
            else if (prompter_)
                prompter_->showMessage(message);
        },
        controls.view));
    delete standard;
    layout->addWidget(controls.view, 1);

    auto *buttons = new QHBoxLayout;
    controls.addButton = new QPushButton(QStringLiteral("Add Item"), box);
    controls.deleteButton = new QPushButton(QStringLiteral("Delete Item"), box);
    connect(controls.addButton, &QPushButton::clicked, this, [this, list] { emit addItemRequested(list); });
    connect(controls.deleteButton, &QPushButton::clicked, this, [this, list] { emit deleteItemRequested(list); });
    buttons->addWidget(controls.addButton);
    buttons->addWidget(controls.deleteButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return box;
}

QWidget *FileMenuView::buildDatabasePage()
{
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(fieldListBox(QStringLiteral("Displayed Fields for Edit Gage Data"), gageList_, FieldList::Gage), 3);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);

    auto *typeBox = new QGroupBox(QStringLiteral("Database Type"));
    typeBox->setObjectName(QStringLiteral("DatabaseTypeBox"));
    auto *typeLayout = new QHBoxLayout(typeBox);
    accessOption_ = new QRadioButton(QStringLiteral("Access"), typeBox);
    odbcOption_ = new QRadioButton(QStringLiteral("ODBC"), typeBox);
    accessOption_->setChecked(true);
    typeLayout->addWidget(accessOption_);
    typeLayout->addWidget(odbcOption_);
    typeLayout->addStretch(1);
    right->addWidget(typeBox);

    const auto fileBox = [this](const QString &caption, QLineEdit *&edit, const char *filter) {
        auto *box = new QGroupBox(caption);
        box->setObjectName(QString(caption).remove(u' ') + QStringLiteral("Box"));
        auto *row = new QHBoxLayout(box);
        edit = new QLineEdit(box);
        auto *browse = browseButton(box);
        QLineEdit *target = edit;
        connect(browse, &QPushButton::clicked, this, [this, target, caption, filter] {
            browseInto(target, caption, qs(filter));
        });
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return box;
    };
    right->addWidget(fileBox(QStringLiteral("Access Database File"), databaseFileEdit_, kAccessDatabaseFilter));
    right->addWidget(fileBox(QStringLiteral("DSN File"), dsnFileEdit_, kAllFilesFilter));

    auto *driverRow = new QHBoxLayout;
    auto *driverLabel = new QLabel(QStringLiteral("Driver:"));
    driverLabel->setObjectName(QStringLiteral("DriverLabel"));
    driverRow->addWidget(driverLabel);
    driverValue_ = new QLabel;
    driverValue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    driverRow->addWidget(driverValue_, 1);
    right->addLayout(driverRow);

    auto *serialRow = new QHBoxLayout;
    auto *serialBox = new QGroupBox(QStringLiteral("Serial Number"));
    serialBox->setObjectName(QStringLiteral("SerialNumberBox"));
    auto *serialForm = new QFormLayout(serialBox);
    prefixEdit_ = new QLineEdit(serialBox);
    snDigitsSpin_ = new QSpinBox(serialBox);
    snDigitsSpin_->setRange(3, 6);
    snDigitsSpin_->setValue(4);
    const auto formLabel = [](const QString &text, const QString &name, QWidget *parent) {
        auto *label = new QLabel(text, parent);
        label->setObjectName(name);
        return label;
    };
    serialForm->addRow(formLabel(QStringLiteral("Prefix:"), QStringLiteral("PrefixLabel"), serialBox), prefixEdit_);
    serialForm->addRow(formLabel(QStringLiteral("#Digits"), QStringLiteral("DigitsLabel"), serialBox), snDigitsSpin_);
    serialRow->addWidget(serialBox, 1);

    auto *suffixBox = new QGroupBox(QStringLiteral("Serial Number Suffix"));
    suffixBox->setObjectName(QStringLiteral("SerialNumberSuffixBox"));
    auto *suffixForm = new QFormLayout(suffixBox);
    suffixDigitsSpin_ = new QSpinBox(suffixBox);
    suffixDigitsSpin_->setRange(2, 6);
    suffixDigitsSpin_->setValue(2);
    incrementSuffixCheck_ = new QCheckBox(QStringLiteral("Increment When Copy"), suffixBox);
    incrementSuffixCheck_->setObjectName(QStringLiteral("IncrementSuffixCheck"));
    suffixForm->addRow(formLabel(QStringLiteral("#Digits"), QStringLiteral("DigitsLabel"), suffixBox), suffixDigitsSpin_);
    suffixForm->addRow(incrementSuffixCheck_);
    serialRow->addWidget(suffixBox, 1);
    right->addLayout(serialRow);
    right->addStretch(1);

    layout->addLayout(right, 2);
    return content;
}

QWidget *FileMenuView::buildCalibrationPage()
{
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(fieldListBox(QStringLiteral("Displayed Fields for Edit Calibration data"), calibrationList_,
                                   FieldList::Calibration),
                      3);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);

    auto *overdueBox = new QGroupBox(QStringLiteral("Display as Overdue Before"));
    overdueBox->setObjectName(QStringLiteral("OverdueBeforeBox"));
    auto *overdueLayout = new QHBoxLayout(overdueBox);
    overdueGroup_ = new QButtonGroup(this);
    const char *overdueCaptions[] = {"1 Day", "1 Week", "1 Month"};
    for (int i = 0; i < 3; ++i) {
        overdueOptions_[i] = new QRadioButton(qs(overdueCaptions[i]), overdueBox);
        overdueOptions_[i]->setObjectName(QStringLiteral("OverdueOption%1").arg(i + 1));
        overdueGroup_->addButton(overdueOptions_[i], i + 1);
        overdueLayout->addWidget(overdueOptions_[i]);
    }
    overdueLayout->addStretch(1);
    overdueOptions_[0]->setChecked(true);
    right->addWidget(overdueBox);

    auto *snBox = new QGroupBox(QStringLiteral("S/N Display"));
    snBox->setObjectName(QStringLiteral("SNDisplayBox"));
    auto *snLayout = new QHBoxLayout(snBox);
    // Column names are matched without regard to case, as the database does: a stored
    // "GAGESN" selects the column gagesn instead of being lost by the next save.
    snItem1Combo_ = new ChoiceBox(ChoiceBox::Fallback::None, Qt::CaseInsensitive, snBox);
    snItem2Combo_ = new ChoiceBox(ChoiceBox::Fallback::None, Qt::CaseInsensitive, snBox);
    snLayout->addWidget(new QLabel(QStringLiteral("S/N=")));
    snLayout->addWidget(snItem1Combo_, 1);
    snLayout->addWidget(new QLabel(QStringLiteral("+")));
    snLayout->addWidget(snItem2Combo_, 1);
    right->addWidget(snBox);

    auto *pathRow = new QHBoxLayout;
    userDataPathLabel_ = new QLabel(QStringLiteral("User Data Path:"));
    userDataPathLabel_->setObjectName(QStringLiteral("UserDataPathLabel"));
    userDataPathLabel_->installEventFilter(this);
    userDataPathValue_ = new QLabel;
    userDataPathValue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    userDataPathValue_->setWordWrap(true);
    pathRow->addWidget(userDataPathLabel_, 0, Qt::AlignTop);
    pathRow->addWidget(userDataPathValue_, 1);
    right->addLayout(pathRow);
    right->addStretch(1);

    layout->addLayout(right, 2);
    return content;
}

QWidget *FileMenuView::buildReportsPage()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(QStringLiteral("Report Files"));
    box->setObjectName(QStringLiteral("ReportFilesBox"));
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    for (int r = 0; r < ReportFileCount; ++r) {
        auto *label = new QLabel(qs(kReportCaptions[r]), box);
        label->setObjectName(QStringLiteral("ReportFileLabel%1").arg(r));
        auto *edit = new QLineEdit(box);
        auto *browse = browseButton(box);
        auto *editButton = new QPushButton(QStringLiteral("Edit"), box);
        reportEdits_[r] = edit;
        reportEditButtons_[r] = editButton;
        const QString caption = qs(kReportCaptions[r]);
        connect(browse, &QPushButton::clicked, this,
                [this, edit, caption] { browseInto(edit, caption, qs(kReportFileFilter)); });
        connect(editButton, &QPushButton::clicked, this,
                [this, r] { emit reportEditRequested(kReportNumbers[r], reportEdits_[r]->text()); });
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(browse, r, 2);
        grid->addWidget(editButton, r, 3);
    }
    layout->addWidget(box);
    layout->addStretch(1);
    content->setMaximumWidth(900);
    return content;
}

QWidget *FileMenuView::buildTablesPage()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *fieldsBox = new QGroupBox(QStringLiteral("Add or Delete Fields"));
    fieldsBox->setObjectName(QStringLiteral("AddOrDeleteFieldsBox"));
    auto *fields = new QVBoxLayout(fieldsBox);
    fields->setSpacing(10);

    auto *tableBox = new QGroupBox(QStringLiteral("Table"), fieldsBox);
    tableBox->setObjectName(QStringLiteral("TableBox"));
    auto *tableLayout = new QHBoxLayout(tableBox);
    gageTableOption_ = new QRadioButton(QStringLiteral("Gage Data Table"), tableBox);
    calibrationTableOption_ = new QRadioButton(QStringLiteral("Calibration Data Table"), tableBox);
    gageTableOption_->setObjectName(QStringLiteral("GageTableOption"));
    calibrationTableOption_->setObjectName(QStringLiteral("CalibrationTableOption"));
    gageTableOption_->setChecked(true);
    tableLayout->addWidget(gageTableOption_);
    tableLayout->addWidget(calibrationTableOption_);
    tableLayout->addStretch(1);
    fields->addWidget(tableBox);

    auto *nameRow = new QHBoxLayout;
    auto *fieldNameLabel = new QLabel(QStringLiteral("Field Name:"));
    fieldNameLabel->setObjectName(QStringLiteral("FieldNameLabel"));
    nameRow->addWidget(fieldNameLabel);
    fieldNameEdit_ = new QLineEdit(fieldsBox);
    nameRow->addWidget(fieldNameEdit_, 1);
    fields->addLayout(nameRow);

    auto *addRow = new QHBoxLayout;
    addFieldButton_ = new QPushButton(QStringLiteral("Add Field"), fieldsBox);
    addFieldButton_->setMinimumWidth(110);
    addRow->addWidget(addFieldButton_, 0, Qt::AlignTop);
    auto *types = new QGridLayout;
    auto *typeGroup = new QButtonGroup(this);
    for (int t = 0; t < FieldTypeOptionCount; ++t) {
        typeOptions_[t] = new QRadioButton(qs(kTypeCaptions[t]), fieldsBox);
        typeOptions_[t]->setObjectName(QStringLiteral("FieldTypeOption%1").arg(t));
        typeGroup->addButton(typeOptions_[t], t);
        types->addWidget(typeOptions_[t], t / 3, t % 3);
    }
    typeOptions_[TypeText50]->setChecked(true);
    addRow->addSpacing(12);
    addRow->addLayout(types);
    addRow->addStretch(1);
    fields->addLayout(addRow);

    auto *deleteRow = new QHBoxLayout;
    deleteFieldButton_ = new QPushButton(QStringLiteral("Delete Field"), fieldsBox);
    deleteFieldButton_->setMinimumWidth(110);
    deleteRow->addWidget(deleteFieldButton_);
    deleteRow->addStretch(1);
    fields->addLayout(deleteRow);

    auto *hint = new QLabel(QStringLiteral("Restart program for changes to show"), fieldsBox);
    QFont hintFont = hint->font();
    hintFont.setItalic(true);
    hint->setFont(hintFont);
    fields->addWidget(hint);
    layout->addWidget(fieldsBox);

    auto *cleanRow = new QHBoxLayout;
    cleanRow->addWidget(new QLabel(QStringLiteral("Remove dead links")));
    cleanDatabaseButton_ = new QPushButton(QStringLiteral("Clean Database"));
    cleanDatabaseButton_->setMinimumWidth(110);
    cleanRow->addWidget(cleanDatabaseButton_);
    cleanRow->addStretch(1);
    layout->addLayout(cleanRow);
    layout->addStretch(1);

    connect(addFieldButton_, &QPushButton::clicked, this, &FileMenuView::addFieldRequested);
    connect(deleteFieldButton_, &QPushButton::clicked, this, &FileMenuView::deleteFieldRequested);
    connect(cleanDatabaseButton_, &QPushButton::clicked, this, &FileMenuView::cleanDatabaseRequested);
    content->setMaximumWidth(720);
    return content;
}

QWidget *FileMenuView::buildStatusPage()
{
    statusPage_ = new StatusSettingsPage;
    connect(statusPage_, &StatusSettingsPage::helpRequested, this, &FileMenuView::statusHelpRequested);
    return statusPage_;
}

QWidget *FileMenuView::buildLabelsPage()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *printerBox = new QGroupBox(QStringLiteral("Settings for Label Printer"));
    printerBox->setObjectName(QStringLiteral("LabelPrinterBox"));
    auto *printerLayout = new QHBoxLayout(printerBox);
    useLabelPrinterCheck_ = new QCheckBox(QStringLiteral("Use Label Printer"), printerBox);
    printerCombo_ = new ChoiceBox(ChoiceBox::Fallback::FirstEntry, Qt::CaseInsensitive, printerBox);
    // The first entry keeps its stored text (older settings files hold it) under a
    // caption that fits this system.
    printerCombo_->setCaption(qs(kDefaultPrinterEntry), QStringLiteral("Default printer"));
    printerCombo_->setProvisionalEntries({qs(kDefaultPrinterEntry)});
    printerCombo_->setMinimumContentsLength(24);
    printerLayout->addWidget(useLabelPrinterCheck_);
    printerLayout->addSpacing(24);
    auto *choosePrinterLabel = new QLabel(QStringLiteral("Choose Label Printer:"));
    choosePrinterLabel->setObjectName(QStringLiteral("ChooseLabelPrinterLabel"));
    printerLayout->addWidget(choosePrinterLabel);
    printerLayout->addWidget(printerCombo_, 1);
    layout->addWidget(printerBox);

    auto *layoutBox = new QGroupBox(QStringLiteral("Label Layout"));
    layoutBox->setObjectName(QStringLiteral("LabelLayoutBox"));
    auto *grid = new QGridLayout(layoutBox);
    grid->setHorizontalSpacing(8);
    const char *headings[] = {"Text", "Field", "Text", "Field"};
    for (int c = 0; c < 4; ++c) {
        auto *heading = new QLabel(qs(headings[c]));
        heading->setObjectName(c % 2 == 0 ? QStringLiteral("LabelTextHeading") : QStringLiteral("LabelFieldHeading"));
        grid->addWidget(heading, 0, c + 1);
    }
    for (int line = 0; line < 4; ++line) {
        auto *number = new QLabel(QString::number(line + 1));
        number->setAlignment(Qt::AlignCenter);
        grid->addWidget(number, line + 1, 0);
        for (int side = 0; side < 2; ++side) {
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
    layout->addWidget(layoutBox);
    labelPreview_ = new LabelPreview(content);
    layout->addWidget(labelPreview_);
    for (QLineEdit *edit : labelTextEdits_)
        connect(edit, &QLineEdit::textEdited, this, &FileMenuView::labelLayoutEdited);
    for (QComboBox *combo : labelFieldCombos_)
        connect(combo, &QComboBox::activated, this, &FileMenuView::labelLayoutEdited);
    connect(printerCombo_, &QComboBox::activated, this, &FileMenuView::labelLayoutEdited);

    auto *colorBox = new QGroupBox(QStringLiteral("Yearly Color Calibration Scheme"));
    colorBox->setObjectName(QStringLiteral("YearlyColorSchemeBox"));
    auto *colorLayout = new QVBoxLayout(colorBox);
    useColorLabelsCheck_ = new QCheckBox(QStringLiteral("Use Color Label System"), colorBox);
    useColorLabelsCheck_->setObjectName(QStringLiteral("UseColorLabelsCheck"));
    colorLayout->addWidget(useColorLabelsCheck_);
    auto *sequenceLabel = new QLabel(QStringLiteral("Yearly Color Sequence"));
    sequenceLabel->setObjectName(QStringLiteral("YearlyColorSequenceLabel"));
    colorLayout->addWidget(sequenceLabel);
    auto *years = new QGridLayout;
    years->setHorizontalSpacing(14);
    for (int y = 0; y < 5; ++y) {
        years->addWidget(new QLabel(qs(kYearCaptions[y])), 0, y, Qt::AlignHCenter);
        yearColorButtons_[y] = new ColorButton(colorBox);
        yearColorButtons_[y]->setColorValue(kDefaultYearColor);
        yearColorButtons_[y]->setAccessibleName(qs(kYearCaptions[y]));
        years->addWidget(yearColorButtons_[y], 1, y, Qt::AlignHCenter);
    }
    startYearEdit_ = new QLineEdit(colorBox);
    startYearEdit_->setInputMask(QStringLiteral("9999"));
    startYearEdit_->setAlignment(Qt::AlignCenter);
    startYearEdit_->setMaximumWidth(startYearEdit_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    startYearEdit_->setToolTip(QStringLiteral("The year that takes the first colour"));
    years->addWidget(startYearEdit_, 2, 0, Qt::AlignHCenter);
    years->setColumnStretch(5, 1);
    colorLayout->addLayout(years);
    layout->addWidget(colorBox);
    layout->addStretch(1);
    content->setMaximumWidth(900);
    return content;
}

QWidget *FileMenuView::buildOtherPage()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    auto *left = new QVBoxLayout;
    autoSaveCheck_ = new QCheckBox(QStringLiteral("Auto Save Gage Edits"));
    autoLoginCheck_ = new QCheckBox(QStringLiteral("Log on with the system user name"));
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(QStringLiteral("Language File")));
    languageCombo_ = new ChoiceBox(ChoiceBox::Fallback::FirstEntry, Qt::CaseSensitive);
    languageCombo_->setProvisionalEntries({QStringLiteral("Default - English")});
    languageCombo_->setMinimumContentsLength(20);
    languageRow->addWidget(languageCombo_, 1);
    left->addWidget(autoSaveCheck_);
    left->addWidget(autoLoginCheck_);
    left->addLayout(languageRow);
    top->addLayout(left, 1);

    auto *themeBox = new QGroupBox(QStringLiteral("Theme"));
    themeBox->setObjectName(QStringLiteral("ThemeBox"));
    auto *themeLayout = new QHBoxLayout(themeBox);
    themeCombo_ = new QComboBox(themeBox);
    themeCombo_->addItems(ThemeNames());
    themeCombo_->setMinimumContentsLength(10);
    themeLayout->addWidget(themeCombo_);
    top->addWidget(themeBox, 0, Qt::AlignTop);
    top->addStretch(1);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("Default Calibration Script:")));
    scriptEditor_ = new QPlainTextEdit;
    scriptEditor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    scriptEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    scriptEditor_->setTabStopDistance(scriptEditor_->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    scriptEditor_->setMinimumHeight(200);
    layout->addWidget(scriptEditor_, 1);
    return content;
}

// ---------------------------------------------------------------------------------------
// Settings in and out

void FileMenuView::load(const Settings &s, const QString &userDataFolder)
{
    // Database
    prefixEdit_->setText(s.prefixString);
    databaseFileEdit_->setText(s.dataBase);
    dsnFileEdit_->setText(s.dsnFile);
    snDigitsSpin_->setValue(s.snDigits);
    suffixDigitsSpin_->setValue(s.suffixDigits);
    incrementSuffixCheck_->setChecked(s.incrementSuffix);
    (s.databaseType == DatabaseType::Access ? accessOption_ : odbcOption_)->setChecked(true);
    databaseFileEdit_->setCursorPosition(0);
    dsnFileEdit_->setCursorPosition(0);

    // Calibration: a value outside 0..3 selects no option.
    overdueGroup_->setExclusive(false);
    for (QRadioButton *option : overdueOptions_)
        option->setChecked(false);
    overdueGroup_->setExclusive(true);
    switch (s.overdueOption) {
    case OverdueOption::Day:
        overdueOptions_[0]->setChecked(true);
        break;
    case OverdueOption::Week:
        overdueOptions_[1]->setChecked(true);
        break;
    case OverdueOption::Month:
        overdueOptions_[2]->setChecked(true);
        break;
    case OverdueOption::None:
        break;
    }
    snItem1Combo_->setValue(s.snItem1Field);
    snItem2Combo_->setValue(s.snItem2Field);
    userDataPathValue_->setText(userDataFolder);

    // Reports
    const QString *reports[] = {&s.overDueReport, &s.gageReport, &s.checkOutReport, &s.calibrationReport,
                                &s.calibrationHistoryReport};
    for (int r = 0; r < ReportFileCount; ++r) {
        reportEdits_[r]->setText(*reports[r]);
        reportEdits_[r]->setCursorPosition(0);
    }

    // Status: the list shows the status icon list itself (LoadStatusIcons fills it).
    statusPage_->load(s);

    // Labels
    useLabelPrinterCheck_->setChecked(s.useLabelPrinter);
    if (!s.printerEntries.isEmpty())
        printerCombo_->setEntries(s.printerEntries);
    printerCombo_->setValue(s.labelPrinter());
    for (int k = 0; k < kLabelLineCount; ++k) {
        labelTextEdits_[k]->setText(s.labelText[size_t(k)]);
        labelFieldCombos_[k]->setValue(s.labelField[size_t(k)]);
    }
    useColorLabelsCheck_->setChecked(s.useColorLabels);
    for (int y = 0; y < 5; ++y)
        yearColorButtons_[y]->setColorValue(s.yearColor[size_t(y)]);
    // The mask keeps digits only; a stored text it cannot show is written back unchanged
    // unless the user types a new year.
    loadedStartYear_ = s.startYearColor;
    startYearEdit_->setText(s.startYearColor);
    startYearEdit_->setModified(false);

    // Other
    autoSaveCheck_->setChecked(s.autoSave);
    languageCombo_->setValue(s.languageFile);
    themeCombo_->setCurrentIndex(s.style >= 0 && s.style < themeCombo_->count() ? s.style : -1);
    autoLoginCheck_->setChecked(s.autoLogin);
}

void FileMenuView::store(Settings &s) const
{
    // Database
    s.prefixString = prefixEdit_->text();
    s.dataBase = databaseFileEdit_->text();
    s.dsnFile = dsnFileEdit_->text();
    s.snDigits = snDigitsSpin_->value();
    s.suffixDigits = suffixDigitsSpin_->value();
    s.incrementSuffix = incrementSuffixCheck_->isChecked();
    s.databaseType = odbcOption_->isChecked() ? DatabaseType::Odbc : DatabaseType::Access;

    // Calibration
    switch (overdueGroup_->checkedId()) {
    case 1:
        s.overdueOption = OverdueOption::Day;
        break;
    case 2:
        s.overdueOption = OverdueOption::Week;
        break;
    case 3:
        s.overdueOption = OverdueOption::Month;
        break;
    default:
        s.overdueOption = OverdueOption::None;
        break;
    }
    s.snItem1Field = snItem1Combo_->value();
    s.snItem2Field = snItem2Combo_->value();

    // Reports
    QString *reports[] = {&s.overDueReport, &s.gageReport, &s.checkOutReport, &s.calibrationReport,
                          &s.calibrationHistoryReport};
    for (int r = 0; r < ReportFileCount; ++r)
        *reports[r] = reportEdits_[r]->text();

    // Status: the icon keys when the list changed.
    statusPage_->store(s);

    // Labels
    s.useLabelPrinter = useLabelPrinterCheck_->isChecked();
    s.printerEntries = printerCombo_->entries();
    s.selectLabelPrinter(printerCombo_->value());
    for (int k = 0; k < kLabelLineCount; ++k) {
        s.labelText[size_t(k)] = labelTextEdits_[k]->text();
        s.labelField[size_t(k)] = labelFieldCombos_[k]->value();
    }
    s.useColorLabels = useColorLabelsCheck_->isChecked();
    for (int y = 0; y < 5; ++y)
        s.yearColor[size_t(y)] = yearColorButtons_[y]->colorValue();
    s.startYearColor = startYearEdit_->isModified() ? startYearEdit_->text() : loadedStartYear_;

    // Other
    s.autoSave = autoSaveCheck_->isChecked();
    s.languageFile = languageCombo_->value();
    s.style = themeCombo_->currentIndex();
    s.autoLogin = autoLoginCheck_->isChecked();
}

// ---------------------------------------------------------------------------------------
// Choice lists and caller-supplied content

void FileMenuView::setSerialNumberFieldChoices(const QStringList &entries)
{
    const QStringList withEmpty = withEmptyEntry(entries);
    snItem1Combo_->setEntries(withEmpty);
    snItem2Combo_->setEntries(withEmpty);
}

void FileMenuView::setLabelFieldChoices(const QStringList &entries)
{
    const QStringList withEmpty = withEmptyEntry(entries);
    for (ChoiceBox *box : labelFieldCombos_)
        box->setEntries(withEmpty);
}

void FileMenuView::setPrinterEntries(const QStringList &entries)
{
    printerCombo_->setEntries(entries);
}

void FileMenuView::setStartYearText(const QString &text)
{
    loadedStartYear_ = text;
    startYearEdit_->setText(text);
    startYearEdit_->setModified(false);
}

void FileMenuView::setLanguageEntries(const QStringList &entries)
{
    languageCombo_->setEntries(entries);
}

QStringList FileMenuView::languageEntries() const
{
    return languageCombo_->entries();
}

void FileMenuView::setLabelFieldSelections(const std::array<QString, 8> &fields)
{
    for (int k = 0; k < kLabelLineCount; ++k)
        labelFieldCombos_[k]->setValue(fields[size_t(k)]);
}

void FileMenuView::setLayoutFieldNameChoices(FieldList list, const QStringList &columnNames)
{
    FieldListControls &controls = fieldList(list);
    controls.fieldNameChoices = columnNames;
    controls.fieldNameChoices.sort(Qt::CaseInsensitive);
    bindFieldList(controls, controls.model ? controls.model->dataset() : nullptr);
}

void FileMenuView::setDriverLine(const QString &driver)
{
    driverValue_->setText(driver);
}

QString FileMenuView::driverLine() const
{
    return driverValue_->text();
}

QString FileMenuView::userDataPath() const
{
    return userDataPathValue_->text();
}

void FileMenuView::setFieldListDatasets(Dataset *gageColumns, Dataset *calibrationColumns)
{
    bindFieldList(gageList_, gageColumns);
    bindFieldList(calibrationList_, calibrationColumns);
}

void FileMenuView::bindFieldList(FieldListControls &controls, Dataset *dataset)
{
    if (!controls.model || controls.model->dataset() != dataset) {
        QItemSelectionModel *oldSelection = controls.view->selectionModel();
        DatasetModel *oldModel = controls.model;
        controls.model = dataset ? new DatasetModel(dataset, this) : nullptr;
        if (controls.model)
            controls.model->setEditable(true);
        controls.view->setModel(controls.model);
        delete oldSelection;
        delete oldModel;
        QObject::disconnect(controls.currentConnection);
        if (!dataset)
            return;

        QTableView *view = controls.view;
        // The key column is not for editing; it is hidden whenever the columns are rebuilt.
        const auto hideKey = [view, dataset] {
            const int key = dataset->fieldIndex(QStringLiteral("id"));
            if (key >= 0)
                view->setColumnHidden(key, true);
            // Few rows: the columns follow their contents (and the theme's header padding);
            // the last one takes the rest of the width.
            for (int c = 0; c + 1 < view->model()->columnCount(); ++c)
                view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
            if (view->selectionModel() && dataset->recNo() >= 0)
                view->selectionModel()->setCurrentIndex(view->model()->index(dataset->recNo(), std::max(0, key + 1)),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        };
        connect(controls.model, &QAbstractItemModel::modelReset, view, hideKey);
        hideKey();

        // The view's current row is the data set's current row, so "Delete Item" works on
        // the row the user picked.
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, dataset,
                [dataset](const QModelIndex &current) {
                    if (!current.isValid() || current.row() == dataset->recNo())
                        return;
                    try {
                        dataset->setRecNo(current.row());
                    } catch (const std::exception &) {
                        // A pending row edit that cannot be posted keeps the data set on
                        // its row; the edit itself reports the error when it is posted.
                    }
                });
        controls.currentConnection = connect(dataset, &Dataset::currentChanged, view, [view](int row) {
            if (!view->selectionModel() || row < 0 || row >= view->model()->rowCount())
                return;
            if (view->selectionModel()->currentIndex().row() != row)
                view->selectionModel()->setCurrentIndex(
                    view->model()->index(row, view->selectionModel()->currentIndex().column() >= 0
                                                  ? view->selectionModel()->currentIndex().column()
                                                  : 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        });
    }

    // FieldName column: a drop-down of the table's column names once they are known.
    if (!controls.model)
        return;
    auto *delegate = static_cast<LayoutListDelegate *>(controls.view->itemDelegate());
    delegate->setFieldNames(controls.model->dataset()->fieldIndex(QStringLiteral("FieldName")),
                            controls.fieldNameChoices);
}

QString FileMenuView::defaultScriptText() const
{
    return scriptEditor_->toPlainText();
}

void FileMenuView::setDefaultScriptText(const QString &text)
{
    scriptEditor_->setPlainText(text);
    scriptEditor_->document()->setModified(false);
}

bool FileMenuView::isDefaultScriptModified() const
{
    return scriptEditor_->document()->isModified();
}

void FileMenuView::setDefaultScriptModified(bool modified)
{
    scriptEditor_->document()->setModified(modified);
}

void FileMenuView::setSecurityPage(QWidget *page)
{
    if (!page || page == pageOf_[Security])
        return;
    QWidget *old = pageOf_[Security];
    const int index = pages_->indexOf(old);
    pages_->insertWidget(index, page);
    pageOf_[Security] = page;
    const bool shown = pages_->currentWidget() == old;
    pages_->removeWidget(old);
    old->deleteLater();
    if (shown)
        pages_->setCurrentWidget(page);
}

// ---------------------------------------------------------------------------------------
// Items

void FileMenuView::showItem(int item)
{
    switch (item) {
    case CalvoraHelp:
        emit calvoraHelpRequested();
        return;
    case ReportHelp:
        emit reportHelpRequested();
        return;
    case About:
        emit aboutRequested();
        return;
    case ExitCalvora:
        emit exitRequested();
        return;
    default:
        break;
    }
    if (item < 0 || item >= ItemCount || !pageOf_[size_t(item)])
        return;
    current_ = item;
    pages_->setCurrentWidget(pageOf_[size_t(item)]);
    {
        const QSignalBlocker blocker(items_);
        items_->setCurrentRow(item == Blank ? -1 : item);
        if (item == Blank)
            items_->clearSelection();
    }
    emit pageShown(item);
}

int FileMenuView::currentItem() const
{
    return current_;
}

bool FileMenuView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == userDataPathLabel_ && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->modifiers() & Qt::ControlModifier)
            emit debuggerRequested();
    }
    return QWidget::eventFilter(watched, event);
}

void FileMenuView::browseInto(QLineEdit *edit, const QString &caption, const QString &filter)
{
    if (!prompter_)
        return;
    const QString chosen = prompter_->chooseOpenFile(caption, edit->text(), filter);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// ---------------------------------------------------------------------------------------
// Accessors

FileMenuView::FieldListControls &FileMenuView::fieldList(FieldList list)
{
    return list == FieldList::Gage ? gageList_ : calibrationList_;
}

const FileMenuView::FieldListControls &FileMenuView::fieldList(FieldList list) const
{
    return list == FieldList::Gage ? gageList_ : calibrationList_;
}

QString FileMenuView::fieldNameText() const { return fieldNameEdit_->text(); }
void FileMenuView::setFieldNameText(const QString &text) { fieldNameEdit_->setText(text); }

FileMenuView::TableChoice FileMenuView::tableChoice() const
{
    return calibrationTableOption_->isChecked() ? TableChoice::CalibrationData : TableChoice::GageData;
}

void FileMenuView::setTableChoice(TableChoice choice)
{
    (choice == TableChoice::CalibrationData ? calibrationTableOption_ : gageTableOption_)->setChecked(true);
}

FileMenuView::FieldTypeOption FileMenuView::fieldTypeOption() const
{
    for (int t = 0; t < FieldTypeOptionCount; ++t) {
        if (typeOptions_[t]->isChecked())
            return FieldTypeOption(t);
    }
    return TypeText50;
}

void FileMenuView::setFieldTypeOption(FieldTypeOption option)
{
    if (option >= 0 && option < FieldTypeOptionCount)
        typeOptions_[option]->setChecked(true);
}

QString FileMenuView::reportFileText(ReportFile report) const
{
    return report >= 0 && report < ReportFileCount ? reportEdits_[report]->text() : QString();
}

QPushButton *FileMenuView::addItemButton(FieldList list) const { return fieldList(list).addButton; }
QPushButton *FileMenuView::deleteItemButton(FieldList list) const { return fieldList(list).deleteButton; }
QTableView *FileMenuView::fieldListView(FieldList list) const { return fieldList(list).view; }
DatasetModel *FileMenuView::fieldListModel(FieldList list) const { return fieldList(list).model; }

QPushButton *FileMenuView::saveAndCloseButton(Item page) const
{
    return page >= 0 && page < ItemCount ? saveButtons_[size_t(page)] : nullptr;
}

QCheckBox *FileMenuView::useLabelPrinterCheck() const { return useLabelPrinterCheck_; }
QComboBox *FileMenuView::labelPrinterCombo() const { return printerCombo_; }

QPushButton *FileMenuView::reportEditButton(ReportFile report) const
{
    return report >= 0 && report < ReportFileCount ? reportEditButtons_[report] : nullptr;
}

QCheckBox *FileMenuView::autoLoginCheck() const { return autoLoginCheck_; }
QPushButton *FileMenuView::addFieldButton() const { return addFieldButton_; }
QPushButton *FileMenuView::deleteFieldButton() const { return deleteFieldButton_; }
QPushButton *FileMenuView::cleanDatabaseButton() const { return cleanDatabaseButton_; }

QListWidgetItem *FileMenuView::listItem(Item item) const
{
    return item >= 0 && item < ItemCount ? items_->item(item) : nullptr;
}

QListWidget *FileMenuView::itemList() const { return items_; }

int FileMenuView::serialNumberDigits() const
{
    return snDigitsSpin_->value();
}

int FileMenuView::suffixDigits() const
{
    return suffixDigitsSpin_->value();
}

bool FileMenuView::incrementSuffix() const
{
    return incrementSuffixCheck_->isChecked();
}

} // namespace calvora
