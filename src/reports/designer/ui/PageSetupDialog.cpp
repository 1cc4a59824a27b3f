/*
 * Edits a PageSetup in a form of combo boxes and millimetre spin boxes, and setup() hands the
 * edited values back. The paper, orientation, width and height controls keep each other in step:
 * choosing a paper fills in its size, choosing an orientation swaps width and height when they
 * disagree with it, and typing a size reselects the matching paper. The updating_ flag is raised
 * around every change made in code, so the handler that change triggers returns at once instead of
 * answering it in turn.
 */
#include "PageSetupDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace calvora::reports::designer {

namespace {

// Builds a spin box for a length from 0 to max with one decimal; QDoubleSpinBox clamps a value
// outside the range. The caption is only the accessible name: the visible label comes from the
// form row.
QDoubleSpinBox *millimetres(double value, double max, const QString &caption)
{
    auto *s = new QDoubleSpinBox;
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(value);
    s->setAccessibleName(caption);
    return s;
}

}  // namespace

PageSetupDialog::PageSetupDialog(const PageSetup &s, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Page Setup"));
    setAccessibleName(tr("Page Setup"));
    paper_ = new QComboBox;
    paper_->setAccessibleName(tr("Paper Size"));
    // Each item carries the paper's code as its data, which findData and setup() read back.
    // Standard papers show their size in the caption; the custom entry shows only its name.
    for (const PaperSize &p : PaperSizes())
        paper_->addItem(p.code == kCustomPaper ? p.name
                                               : QStringLiteral("%1 (%2 x %3 mm)").arg(p.name).arg(p.widthMm).arg(p.heightMm),
                        p.code);
    orientation_ = new QComboBox;
    orientation_->setAccessibleName(tr("Orientation"));
    orientation_->addItems({tr("Portrait"), tr("Landscape")});
    width_ = millimetres(s.widthMm, 5000, tr("Width"));
    height_ = millimetres(s.heightMm, 5000, tr("Height"));
    left_ = millimetres(s.leftMm, 1000, tr("Left Margin"));
    right_ = millimetres(s.rightMm, 1000, tr("Right Margin"));
    top_ = millimetres(s.topMm, 1000, tr("Top Margin"));
    bottom_ = millimetres(s.bottomMm, 1000, tr("Bottom Margin"));

    auto *form = new QFormLayout;
    form->addRow(tr("Paper Size"), paper_);
    form->addRow(tr("Orientation"), orientation_);
    form->addRow(tr("Width"), width_);
    form->addRow(tr("Height"), height_);
    form->addRow(tr("Left Margin"), left_);
    form->addRow(tr("Right Margin"), right_);
    form->addRow(tr("Top Margin"), top_);
    form->addRow(tr("Bottom Margin"), bottom_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Qt's own captions, translated with Qt's texts; the accessible names follow them.
    for (QAbstractButton *b : buttons->buttons())
        b->setAccessibleName(b->text().remove(u'&'));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);

    updating_ = true;
    // Picks the item whose code PaperSizeFor gives for the starting size, or the last item when no
    // item has that code. This runs before the handlers are connected, so none of them sees it.
    const int known = paper_->findData(PaperSizeFor(s.widthMm, s.heightMm).code);
    paper_->setCurrentIndex(known >= 0 ? known : paper_->count() - 1);
    orientation_->setCurrentIndex(s.landscape ? 1 : 0);
    updating_ = false;
    connect(paper_, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    connect(orientation_, &QComboBox::currentIndexChanged, this, &PageSetupDialog::orientationChosen);
    connect(width_, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(height_, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
}

void PageSetupDialog::paperChosen()
{
    if (updating_)
        return;
    // The custom entry changes nothing, so a typed size survives choosing it. A standard paper is
    // written in the current orientation, so with Landscape its height goes into Width. Without
    // updating_, each setValue would run sizeEdited, which after the width alone could pick a
    // paper from a half-changed size.
    const int code = paper_->currentData().toInt();
    for (const PaperSize &p : PaperSizes())
        if (p.code == code && code != kCustomPaper) {
            updating_ = true;
            const bool landscape = orientation_->currentIndex() == 1;
            width_->setValue(landscape ? p.heightMm : p.widthMm);
            height_->setValue(landscape ? p.widthMm : p.heightMm);
            updating_ = false;
        }
}

void PageSetupDialog::orientationChosen()
{
    if (updating_)
        return;
    const bool landscape = orientation_->currentIndex() == 1;
    // Swaps only when the shape disagrees with the choice. For 210 x 297 with Landscape chosen,
    // (210 > 297) is false and differs from true, so the size becomes 297 x 210. A square page is
    // left as it is.
    if ((width_->value() > height_->value()) != landscape) {
        updating_ = true;
        const double w = width_->value();
        width_->setValue(height_->value());
        height_->setValue(w);
        updating_ = false;
    }
}

void PageSetupDialog::sizeEdited()
{
    if (updating_)
        return;
    // A size typed in is a paper of its own unless it matches a standard one.
    updating_ = true;
    // Lands on the matching item, or on the last item when nothing matches. updating_ stops this
    // from running paperChosen, which for a standard paper would write that paper's size over the
    // typed one.
    const int i = paper_->findData(PaperSizeFor(width_->value(), height_->value()).code);
    paper_->setCurrentIndex(i >= 0 ? i : paper_->count() - 1);
    updating_ = false;
}

PageSetup PageSetupDialog::setup() const
{
    // Reads the controls as they stand; the designer calls this only after exec() returns
    // Accepted.
    PageSetup s;
    s.paperSize = paper_->currentData().toInt();
    s.widthMm = width_->value();
    s.heightMm = height_->value();
    s.landscape = orientation_->currentIndex() == 1;
    s.leftMm = left_->value();
    s.rightMm = right_->value();
    s.topMm = top_->value();
    s.bottomMm = bottom_->value();
    return s;
}

}  // namespace calvora::reports::designer
