#pragma once
// The File menu: the full-window view behind the ribbon's File button, with its item
// list on the left and the settings pages on the right. The view only collects input:
// load() puts a Settings model into the controls, store() puts the controls back, and
// every command is a signal that the main window handles.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableView;

namespace calvora {

class ChoiceBox;
class ColorButton;
class LabelPreview;
class Dataset;
class DatasetModel;
class Prompter;
class StatusSettingsPage;
struct Settings;

class FileMenuView : public QWidget {
    Q_OBJECT
public:
    // The items of the list, top to bottom; Blank is the hidden empty page.
    enum Item {
        SettingsDatabase,
        SettingsCalibration,
        SettingsReports,
        SettingsTables,
        SettingsStatus,
        SettingsLabels,
        SettingsOther,
        CalvoraHelp,
        ReportHelp,
        About,
        Security,
        ExitCalvora,
        Blank,
        ItemCount
    };
    Q_ENUM(Item)

    // The two layout lists: gage fields (Settings - Database), calibration fields
    // (Settings - Calibration).
    enum class FieldList { Gage, Calibration };
    Q_ENUM(FieldList)

    // The report files of Settings - Reports, in page order.
    enum ReportFile { OverdueReport, GageReport, CheckOutReport, CalibrationReport, CalibrationHistoryReport, ReportFileCount };

    // "Settings - Tables": the table choice and the six type options of "Add Field".
    enum class TableChoice { GageData, CalibrationData };
    enum FieldTypeOption { TypeInteger, TypeText50, TypeMemo, TypeDate, TypeDecimal, TypeBoolean, FieldTypeOptionCount };

    // `prompter` shows the file choosers of the browse buttons; it must outlive the view.
    explicit FileMenuView(Prompter *prompter, QWidget *parent = nullptr);
    ~FileMenuView() override;

    // The captions of the items, in Item order (Blank included).
    static QStringList itemCaptions();
    // The report number each report's "Edit" button carries (0, 1, 4, 3, 103).
    static int reportNumber(ReportFile report);

    // Moves the values of `settings` into the controls; `userDataFolder` is shown on the
    // Calibration page. Drop-downs whose entries are not set yet keep the wanted value
    // and select it when their entries arrive.
    void load(const Settings &settings, const QString &userDataFolder);
    // Moves the controls back into `settings` (then the caller runs Save_Database_Settings).
    // Values the pages do not show (the substitution table, UsePictures, the tape values,
    // the database type read at start-up) are left as they are.
    void store(Settings &settings) const;

    // Choice lists, filled by the caller. Each keeps the selected value when it is among
    // the new entries. The field lists match their values without regard to case and get
    // an empty first entry (clearing the field) unless `entries` has one.
    void setSerialNumberFieldChoices(const QStringList &entries);  // both "S/N Display" drop-downs
    void setLabelFieldChoices(const QStringList &entries);         // the eight label "Field" drop-downs
    void setPrinterEntries(const QStringList &entries);            // "Default Windows Printer" first
    void setLanguageEntries(const QStringList &entries);
    QStringList languageEntries() const;
          // "Default - English" first
    // The "First Year" box of the yearly colour scheme (after the scheme replaced an
    // empty year).
    void setStartYearText(const QString &text);
    // The FieldName column of a layout list becomes a drop-down of these column names.
    void setLayoutFieldNameChoices(FieldList list, const QStringList &columnNames);
    // The eight label field choices read again after the field lists are filled.
    void setLabelFieldSelections(const std::array<QString, 8> &fields);

    void setDriverLine(const QString &driver);
    QString driverLine() const;
    QString userDataPath() const;

    // The layout tables shown in the two field lists (not owned; may be null).
    void setFieldListDatasets(Dataset *gageColumns, Dataset *calibrationColumns);

    // "Default Calibration Script:" editor.
    QString defaultScriptText() const;
    // Replaces the text and clears the modified flag.
    void setDefaultScriptText(const QString &text);
    bool isDefaultScriptModified() const;
    void setDefaultScriptModified(bool modified);

    // The security page's widget (the view takes ownership).
    void setSecurityPage(QWidget *page);

    // Does what a click on item `item` does: a page item shows its page, the other items
    // emit their signal. Out-of-range values are ignored.
    void showItem(int item);
    // The item whose page is shown.
    int currentItem() const;

    // "Settings - Tables" inputs.
    QString fieldNameText() const;
    void setFieldNameText(const QString &text);
    TableChoice tableChoice() const;
    void setTableChoice(TableChoice choice);
    FieldTypeOption fieldTypeOption() const;
    void setFieldTypeOption(FieldTypeOption option);

    // Report edits' texts (what the "Edit" buttons and report commands use).
    QString reportFileText(ReportFile report) const;

    // Controls that the permissions govern.
    QPushButton *addItemButton(FieldList list) const;
    QPushButton *deleteItemButton(FieldList list) const;
    QTableView *fieldListView(FieldList list) const;
    DatasetModel *fieldListModel(FieldList list) const;  // null until a data set is set
    // "Save and Close" of a page; null for pages without one.
    QPushButton *saveAndCloseButton(Item page) const;
    QCheckBox *useLabelPrinterCheck() const;
    QComboBox *labelPrinterCombo() const;
    // The label preview under the label layout (the label commands fill it).
    LabelPreview *labelPreview() const { return labelPreview_; }
    QPushButton *reportEditButton(ReportFile report) const;
    QCheckBox *autoLoginCheck() const;  // "Log on with the system user name"
    QPushButton *addFieldButton() const;
    QPushButton *deleteFieldButton() const;
    QPushButton *cleanDatabaseButton() const;
    // "Settings - Status"; the caller gives it the status icon list (setStatusList).
    StatusSettingsPage *statusPage() const { return statusPage_; }
    // The serial-number controls as they stand now (Generate S/N and Copy to New Gage
    // take them from the page, saved or not).
    int serialNumberDigits() const;
    int suffixDigits() const;
    bool incrementSuffix() const;
    // The list entry of an item (hide the seven settings items, etc.).
    QListWidgetItem *listItem(Item item) const;
    QListWidget *itemList() const;

signals:
    void saveAndCloseRequested();
    void calvoraHelpRequested();
    void reportHelpRequested();
    void aboutRequested();
    void exitRequested();
    // A Ctrl+mouse-up on the "User Data Path:" label.
    void debuggerRequested();
    void reportEditRequested(int reportNumber, const QString &reportFile);
    void addItemRequested(calvora::FileMenuView::FieldList list);
    void deleteItemRequested(calvora::FileMenuView::FieldList list);
    void addFieldRequested();
    void deleteFieldRequested();
    void cleanDatabaseRequested();
    // "Help" on Settings - Status: the main window opens the help file (OpenHelp).
    void statusHelpRequested();
    // A cell edit of a layout list could not be written to the database.
    void fieldListEditFailed(const QString &message);
    // A page was shown (page items and Blank).
    void pageShown(int item);
    // A label text, field or the label printer choice was changed by the user.
    void labelLayoutEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct FieldListControls {
        QTableView *view = nullptr;
        DatasetModel *model = nullptr;
        QPushButton *addButton = nullptr;
        QPushButton *deleteButton = nullptr;
        QStringList fieldNameChoices;
        QMetaObject::Connection currentConnection;
    };

    QWidget *buildDatabasePage();
    QWidget *buildCalibrationPage();
    QWidget *buildReportsPage();
    QWidget *buildTablesPage();
    QWidget *buildStatusPage();
    QWidget *buildLabelsPage();
    QWidget *buildOtherPage();
    QWidget *buildPlaceholderPage(const QString &text);
    QWidget *pageFrame(Item item, QWidget *content, bool saveAndClose);
    QWidget *fieldListBox(const QString &caption, FieldListControls &controls, FieldList list);
    void bindFieldList(FieldListControls &controls, Dataset *dataset);
    void browseInto(QLineEdit *edit, const QString &caption, const QString &filter);
    FieldListControls &fieldList(FieldList list);
    const FieldListControls &fieldList(FieldList list) const;

    Prompter *prompter_;
    QListWidget *items_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    std::array<QWidget *, ItemCount> pageOf_{};  // null for items without a page
    std::array<QPushButton *, ItemCount> saveButtons_{};
    QWidget *securityPlaceholder_ = nullptr;
    int current_ = SettingsDatabase;

    // Settings - Database
    FieldListControls gageList_;
    QRadioButton *accessOption_ = nullptr;
    QRadioButton *odbcOption_ = nullptr;
    QLineEdit *databaseFileEdit_ = nullptr;
    QLineEdit *dsnFileEdit_ = nullptr;
    QLabel *driverValue_ = nullptr;
    QLineEdit *prefixEdit_ = nullptr;
    QSpinBox *snDigitsSpin_ = nullptr;
    QSpinBox *suffixDigitsSpin_ = nullptr;
    QCheckBox *incrementSuffixCheck_ = nullptr;

    // Settings - Calibration
    FieldListControls calibrationList_;
    QButtonGroup *overdueGroup_ = nullptr;
    std::array<QRadioButton *, 3> overdueOptions_{};
    ChoiceBox *snItem1Combo_ = nullptr;
    ChoiceBox *snItem2Combo_ = nullptr;
    QLabel *userDataPathLabel_ = nullptr;
    QLabel *userDataPathValue_ = nullptr;

    // Settings - Reports
    std::array<QLineEdit *, ReportFileCount> reportEdits_{};
    std::array<QPushButton *, ReportFileCount> reportEditButtons_{};

    // Settings - Tables
    QRadioButton *gageTableOption_ = nullptr;
    QRadioButton *calibrationTableOption_ = nullptr;
    QLineEdit *fieldNameEdit_ = nullptr;
    QPushButton *addFieldButton_ = nullptr;
    std::array<QRadioButton *, FieldTypeOptionCount> typeOptions_{};
    QPushButton *deleteFieldButton_ = nullptr;
    QPushButton *cleanDatabaseButton_ = nullptr;

    // Settings - Status
    StatusSettingsPage *statusPage_ = nullptr;

    // Settings - Labels
    QCheckBox *useLabelPrinterCheck_ = nullptr;
    ChoiceBox *printerCombo_ = nullptr;
    std::array<QLineEdit *, 8> labelTextEdits_{};   // keys 1, 2, 3, 4, 11, 22, 33, 44
    std::array<ChoiceBox *, 8> labelFieldCombos_{}; // same order
    LabelPreview *labelPreview_ = nullptr;
    QCheckBox *useColorLabelsCheck_ = nullptr;
    std::array<ColorButton *, 5> yearColorButtons_{};
    QLineEdit *startYearEdit_ = nullptr;
    QString loadedStartYear_;

    // Settings - Other
    QCheckBox *autoSaveCheck_ = nullptr;
    ChoiceBox *languageCombo_ = nullptr;
    QComboBox *themeCombo_ = nullptr;
    QPlainTextEdit *scriptEditor_ = nullptr;
    QCheckBox *autoLoginCheck_ = nullptr;
};

} // namespace calvora
