#pragma once
// Page setup of the designer: paper size (a standard size or the user's own, for labels),
// orientation and margins, in millimetres.

#include <QDialog>

#include "reports/designer/PageSetup.h"

class QComboBox;
class QDoubleSpinBox;

namespace calvora::reports::designer {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup &setup, QWidget *parent = nullptr);
    PageSetup setup() const;

    QComboBox *paperCombo() const { return paper_; }
    QComboBox *orientationCombo() const { return orientation_; }
    QDoubleSpinBox *widthSpin() const { return width_; }
    QDoubleSpinBox *heightSpin() const { return height_; }

private:
    void paperChosen();
    void orientationChosen();
    void sizeEdited();

    QComboBox *paper_;
    QComboBox *orientation_;
    QDoubleSpinBox *width_, *height_, *left_, *right_, *top_, *bottom_;
    bool updating_ = false;
};

}  // namespace calvora::reports::designer
