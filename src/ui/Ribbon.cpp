/*
 * Builds the ribbon from plain Qt widgets. A top row holds the File button, the quick-access
 * button, a QTabBar and a caption, and below it sits a fixed-height QStackedWidget of pages that
 * hold RibbonGroups. Tab and page indexes stay paired because addPage appends one of each in step.
 * The tab bar's currentChanged switches the stack and then emits currentPageChanged. Each page's
 * row ends in a stretch, and addGroup inserts groups before it with a separator line between
 * neighbours. A RibbonGroup stacks a row of controls over a smaller caption.
 */
#include "ui/Ribbon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Accessibility.h"

namespace calvora {

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RibbonGroup"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(2);
    // The control row takes stretch 1, so any extra height goes to the controls and the caption
    // stays at the bottom.
    layout->addLayout(buttons_, 1);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("RibbonGroupCaption"));
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont f = caption_->font();
    // The caption is drawn at 85% of the label font; a 10 pt font, for example, gives 8.5 pt.
    f.setPointSizeF(f.pointSizeF() * 0.85);
    caption_->setFont(f);
    // The caption is drawn in the palette's placeholder colour instead of the normal text colour.
    caption_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(caption_);
}

QToolButton *RibbonGroup::addButton(const QString &text, const QIcon &icon, QMenu *menu)
{
    // With a menu: a button whose press action screen readers can use, beside its arrow.
    QToolButton *button = menu ? new SplitButton(menu, this) : new QToolButton(this);
    button->setText(text);
    button->setIcon(icon);
    // A 32 px icon over its text makes the large ribbon button. The 64 px minimum keeps a button
    // with a short caption from shrinking below that width.
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    // Expanding vertically lets the buttons fill the group's height above the caption.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    buttons_->addWidget(button);
    return button;
}

QRadioButton *RibbonGroup::addRadioButton(const QString &text)
{
    // Radio buttons are auto-exclusive among siblings, so sharing this group as parent is what
    // makes them exclude each other.
    auto *radio = new QRadioButton(text, this);
    radio->setAccessibleName(text);
    buttons_->addWidget(radio);
    return radio;
}

void RibbonGroup::addWidget(QWidget *widget)
{
    // Reparenting gives the group ownership, so the widget is deleted with the group.
    widget->setParent(this);
    buttons_->addWidget(widget, 0, Qt::AlignVCenter);
}

QLabel *RibbonGroup::addLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(70);
    buttons_->addWidget(label);
    return label;
}

QString RibbonGroup::caption() const
{
    return caption_->text();
}

Ribbon::Ribbon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 0);
    fileButton_ = new QToolButton(this);
    fileButton_->setObjectName(QStringLiteral("RibbonFileButton"));
    fileButton_->setText(tr("File"));
    fileButton_->setMinimumWidth(60);
    connect(fileButton_, &QToolButton::clicked, this, &Ribbon::fileButtonClicked);
    quickAccess_ = new QToolButton(this);
    quickAccess_->setObjectName(QStringLiteral("RibbonQuickAccess"));
    quickAccess_->setAutoRaise(true);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("RibbonTabs"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(false);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("RibbonCaption"));
    // The caption gives way to the tabs on a narrow window.
    caption_->setMinimumWidth(0);
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    caption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(fileButton_);
    top->addWidget(quickAccess_);
    top->addSpacing(8);
    top->addWidget(tabs_);
    top->addWidget(caption_, 1);
    layout->addLayout(top);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("RibbonPages"));
    // The fixed 92 px height keeps the ribbon the same height on every page, whatever its groups
    // contain.
    pages_->setFixedHeight(92);
    layout->addWidget(pages_);
    // The page is switched before the signal, so handlers already see the new page.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index);
        emit currentPageChanged(index);
    });
}

void Ribbon::setCaption(const QString &caption)
{
    caption_->setText(caption);
}

int Ribbon::addPage(const QString &caption)
{
    auto *page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("RibbonPage"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    row->addStretch(1);
    pages_->addWidget(page);
    // Adding the first tab makes it current; the page machinery starts from that state.
    const QSignalBlocker block(tabs_);
    const int index = tabs_->addTab(caption);
    // With signals blocked, the first tab's currentChanged never reaches the stack, so the stack
    // is set here by hand. For later tabs the current index does not change, and this call has no
    // effect.
    pages_->setCurrentIndex(tabs_->currentIndex());
    return index;
}

RibbonGroup *Ribbon::addGroup(int page, const QString &caption)
{
    QWidget *container = pages_->widget(page);
    // The static_cast relies on the QHBoxLayout that addPage gave each page.
    auto *row = static_cast<QHBoxLayout *>(container->layout());
    auto *group = new RibbonGroup(caption, container);
    // Groups sit left to right, separated by a thin line, before the final stretch.
    const int at = row->count() - 1;
    if (at > 0) {
        auto *line = new QFrame(container);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row->insertWidget(at, line);
    }
    row->insertWidget(row->count() - 1, group);
    return group;
}

void Ribbon::setGroupVisible(RibbonGroup *group, bool visible)
{
    group->setVisible(visible);
}

int Ribbon::currentPage() const
{
    return tabs_->currentIndex();
}

void Ribbon::setCurrentPage(int page)
{
    // This goes through the tab bar, so the stack and currentPageChanged follow through the
    // connection. Setting the index it already has emits nothing.
    tabs_->setCurrentIndex(page);
}

int Ribbon::pageCount() const
{
    return tabs_->count();
}

QString Ribbon::pageCaption(int page) const
{
    return tabs_->tabText(page);
}

void Ribbon::setPageCaption(int page, const QString &caption)
{
    // Indexes outside the tabs are ignored.
    if (page >= 0 && page < tabs_->count())
        tabs_->setTabText(page, caption);
}

}  // namespace calvora
