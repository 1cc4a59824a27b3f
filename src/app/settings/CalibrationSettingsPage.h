#pragma once
// "Settings - Calibration": the calibration field list, "Display as Overdue Before", the
// two "S/N Display" fields and the user data path.

#include "SettingsPage.h"

#include <QStringList>
#include <array>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace calvora {

class ChoiceBox;
class FieldListEditor;
class Prompter;

class CalibrationSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit CalibrationSettingsPage(Prompter *prompter, QWidget *parent = nullptr);

    // A value outside 0..3 selects no option.
    void load(const Settings &settings) override;
    void store(Settings &settings) const override;
    // "Settings" governs the field list.
    void registerPermissions(PermissionPolicy &policy) override;

    FieldListEditor &fieldList() const { return *fieldList_; }

    // The column names of both "S/N Display" drop-downs (an empty first entry is added).
    void setSerialNumberFieldChoices(const QStringList &entries);
    // The two "S/N Display" fields as the page shows them now, saved or not.
    std::array<QString, 2> serialNumberFields() const;

    void setUserDataPath(const QString &folder);
    QString userDataPath() const;

signals:
    // A Ctrl+mouse-up on the "User Data Path:" label.
    void debuggerRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FieldListEditor *fieldList_ = nullptr;
    QButtonGroup *overdueGroup_ = nullptr;
    std::array<QRadioButton *, 3> overdueOptions_{};
    ChoiceBox *snItem1Combo_ = nullptr;
    ChoiceBox *snItem2Combo_ = nullptr;
    QLabel *userDataPathLabel_ = nullptr;
    QLabel *userDataPathValue_ = nullptr;
};

}  // namespace calvora
