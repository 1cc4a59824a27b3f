/*
 * Implements the modal preview of a laid-out report. A PageView draws one page at a time inside a
 * scroll area, and ReportPreview wraps it with two tool bars for printing, exports, zoom, page
 * moves and find. Every change of page, zoom or find result goes through showPage, which clamps
 * the page and hands page, zoom and marked text to the view. showPage then calls updateControls to
 * resync the page box, the count label and the enabled buttons. Buttons are found again by the
 * object name the add helper gives them, so a caption must match in both places.
 */
#include "ReportPreview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "exchange/ExportSheet.h"
#include "exchange/SheetFiles.h"
#include "reports/MainDataSheet.h"
#include "reports/ReportRender.h"
#include "ui/FileFilter.h"

namespace calvora::reports {

// One page of the report, drawn at the preview's zoom on white paper.
class PageView : public QWidget {
public:
    // Only a reference to the report is kept, so the report given must outlive the view.
    explicit PageView(const PreparedReport &report, QWidget *parent) : QWidget(parent), report_(report)
    {
        setAccessibleName(QStringLiteral("Report Page"));
        setBackgroundRole(QPalette::Dark);
    }

    // The fixed size is the zoomed page plus a margin on each side; a page 794 wide at zoom 0.5
    // gives 397 + 24 = 421 pixels, and the scroll area takes its scroll range from this.
    void show(int page, double zoom, const QString &marked)
    {
        page_ = page;
        zoom_ = zoom;
        marked_ = marked;
        const QSizeF size = pageSize();
        setFixedSize(int(size.width() * zoom_) + 2 * kMargin, int(size.height() * zoom_) + 2 * kMargin);
        update();
    }

    QSizeF pageSize() const
    {
        // An index outside the report, as with a report of no pages, falls back to A4 so the view
        // still shows blank paper.
        if (page_ < 0 || page_ >= int(report_.pages.size()))
            return {794, 1123};  // A4 at 96 per inch
        return report_.pages[size_t(page_)].sizePx;
    }

    static constexpr int kMargin = 12;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().dark());
        const QSizeF size = pageSize();
        const QRectF paper(kMargin, kMargin, size.width() * zoom_, size.height() * zoom_);
        // The shadow is the paper rectangle shifted by 3 pixels and filled first, so the white
        // paper covers all of it except the lower and right edges.
        p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 80));
        p.fillRect(paper, Qt::white);
        // A page outside the report gets blank paper only.
        if (page_ < 0 || page_ >= int(report_.pages.size()))
            return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // From here drawing is in page units, moved to the paper's corner and scaled by the zoom.
        // The clip keeps items from spilling onto the margin.
        p.translate(paper.topLeft());
        p.scale(zoom_, zoom_);
        p.setClipRect(QRectF(QPointF(0, 0), size));
        if (!marked_.isEmpty()) {
            // Found text: a marker behind each object that holds it.
            for (const LaidOutItem &item : report_.pages[size_t(page_)].items)
                if (item.text.contains(marked_, Qt::CaseInsensitive))
                    p.fillRect(item.rect, QColor(255, 230, 0, 140));
        }
        RenderPage(p, report_, page_);
    }

private:
    const PreparedReport &report_;
    int page_ = 0;
    double zoom_ = 1.0;
    QString marked_;
};

namespace {

// Each Zoom In multiplies by 1.25 and each Zoom Out divides by it; two steps in from 1.0 give
// 1.5625. setZoom keeps any result between 0.1 and 8.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;

}  // namespace

ReportPreview::ReportPreview(const PreparedReport &report, Prompter &prompter, QWidget *parent)
    : QDialog(parent), report_(report), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Preview"));
    setAccessibleName(QStringLiteral("Preview"));
    setModal(true);
    // As large as a page at 100 % where the screen allows.
    const QRect screen = parent ? parent->screen()->availableGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    // The window takes 90 % of the available screen, capped at 900 by 1000; a 1280 by 800 screen
    // gives 900 by 720.
    resize(std::min(900, screen.width() * 9 / 10), std::min(1000, screen.height() * 9 / 10));

    // Two rows, so that no button hides behind the tool bar's overflow: output, then
    // zoom, pages and find.
    auto *outputBar = new QToolBar(this);
    outputBar->setAccessibleName(QStringLiteral("Output"));
    outputBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *bar = outputBar;
    // Each action gets a standard icon and is named after its caption, as its object name (which
    // button() searches) and as the accessible name of its tool button.
    auto add = [&](const QString &caption, QStyle::StandardPixmap icon, auto slot) {
        QAction *action = bar->addAction(style()->standardIcon(icon), caption, this, slot);
        action->setObjectName(caption);
        if (QWidget *w = bar->widgetForAction(action))
            w->setAccessibleName(caption);
        return action;
    };
    add(QStringLiteral("Print"), QStyle::SP_DialogSaveButton, [this] { printReport(); });
    add(QStringLiteral("PDF"), QStyle::SP_FileIcon, [this] { exportTo(Export::Pdf); });
    add(QStringLiteral("CSV"), QStyle::SP_FileDialogListView, [this] { exportTo(Export::Csv); });
    add(QStringLiteral("HTML"), QStyle::SP_FileDialogDetailedView, [this] { exportTo(Export::Html); });
    add(QStringLiteral("PNG"), QStyle::SP_FileDialogContentsView, [this] { exportTo(Export::Png); });
    add(QStringLiteral("Export…"), QStyle::SP_DialogSaveButton, [this] { exportData(); });
    auto *navigationBar = new QToolBar(this);
    navigationBar->setAccessibleName(QStringLiteral("Navigation"));
    navigationBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Every later add goes to the navigation row, because the add lambda reads bar by reference.
    bar = navigationBar;
    add(QStringLiteral("Zoom In"), QStyle::SP_ArrowUp, [this] { setZoom(zoom_ * kZoomStep); });
    add(QStringLiteral("Zoom Out"), QStyle::SP_ArrowDown, [this] { setZoom(zoom_ / kZoomStep); });
    add(QStringLiteral("Whole Page"), QStyle::SP_TitleBarMaxButton, [this] { fitWholePage(); });
    add(QStringLiteral("Page Width"), QStyle::SP_TitleBarShadeButton, [this] { fitPageWidth(); });
    bar->addSeparator();
    // The page arrows show their icons only (their captions are their tool tips and
    // accessible names), so that the row fits a narrow window.
    auto iconOnly = [bar](QAction *action) {
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };
    iconOnly(add(QStringLiteral("First Page"), QStyle::SP_MediaSkipBackward, [this] { showPage(0); }));
    iconOnly(add(QStringLiteral("Previous Page"), QStyle::SP_MediaSeekBackward, [this] { showPage(page_ - 1); }));
    // The page box counts from 1 while page_ counts from 0; updateControls sets its maximum.
    pageBox_ = new QSpinBox(bar);
    pageBox_->setAccessibleName(QStringLiteral("Page"));
    pageBox_->setMinimum(1);
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(bar);
    pageCountLabel_->setAccessibleName(QStringLiteral("Page Count"));
    bar->addWidget(pageCountLabel_);
    iconOnly(add(QStringLiteral("Next Page"), QStyle::SP_MediaSeekForward, [this] { showPage(page_ + 1); }));
    iconOnly(add(QStringLiteral("Last Page"), QStyle::SP_MediaSkipForward, [this] { showPage(pageCount() - 1); }));
    bar->addSeparator();
    findBox_ = new QLineEdit(bar);
    findBox_->setPlaceholderText(QStringLiteral("Find"));
    findBox_->setAccessibleName(QStringLiteral("Find"));
    findBox_->setMaximumWidth(160);
    bar->addWidget(findBox_);
    add(QStringLiteral("Find Next"), QStyle::SP_FileDialogContentsView, [this] {
        if (!findBox_->text().isEmpty() && !findNext(findBox_->text()))
            prompter_.ShowMessageDialog(QStringLiteral("Text not found"), findBox_->text(), 0);
    });
    // Return in the find box clicks the Find Next button, so both paths run the same search and
    // the same not-found message.
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { button(QStringLiteral("Find Next"))->click(); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        // Only a value that differs from the page shown moves; typing 3 while page_ is 2 changes
        // nothing.
        if (page - 1 != page_)
            showPage(page - 1);
    });

    view_ = new PageView(report_, this);
    scroll_ = new QScrollArea(this);
    scroll_->setAccessibleName(QStringLiteral("Report"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(view_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(outputBar);
    layout->addWidget(navigationBar);
    layout->addWidget(scroll_, 1);
    // The fit to the page width waits for showEvent, because the viewport has no final size yet.
    showPage(0);
}

void ReportPreview::setPrintFunction(PrintFunction print)
{
    print_ = std::move(print);
    // The Print button's enabled state follows whether a print function is set.
    updateControls();
}

int ReportPreview::pageCount() const
{
    return int(report_.pages.size());
}

void ReportPreview::showPage(int page)
{
    // With no pages, max(0, -1) keeps page_ at 0. The find text is passed only when the shown page
    // is the page of the last match, so markers vanish on other pages.
    page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    view_->show(page_, zoom_, page_ == findPage_ ? findText_ : QString());
    updateControls();
}

void ReportPreview::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    showPage(page_);
}

void ReportPreview::fitWholePage()
{
    // Example: a viewport of 800 by 600 leaves 776 by 576, and a 794 by 1123 page gives min(0.977,
    // 0.513), so the height decides and the zoom is about 0.51.
    const QSizeF size = view_->pageSize();
    const QSize room = scroll_->viewport()->size() - QSize(2 * PageView::kMargin, 2 * PageView::kMargin);
    setZoom(std::min(room.width() / size.width(), room.height() / size.height()));
}

void ReportPreview::fitPageWidth()
{
    const QSizeF size = view_->pageSize();
    // The width of a vertical scroll bar is set aside so the page still fits once that bar
    // appears; with a viewport 900 wide and a 15-pixel bar the zoom is (900 - 24 - 15) / 794 ≈
    // 1.08.
    const int room = scroll_->viewport()->width() - 2 * PageView::kMargin - scroll_->verticalScrollBar()->sizeHint().width();
    setZoom(room / size.width());
}

bool ReportPreview::findNext(const QString &text)
{
    const int count = pageCount();
    // A new search starts on the page shown; the next one after the last match.
    if (text.compare(findText_, Qt::CaseInsensitive) != 0) {
        findText_ = text;
        findPage_ = -1;
    }
    // With 5 pages and a match on page 3 that is still shown, the search starts at 4 and tries 4,
    // 0, 1, 2, 3, so it wraps and checks the current page last. With no pages the loop never runs.
    const int start = findPage_ < 0 ? page_ : page_ + 1;
    for (int k = 0; k < count; ++k) {
        const int candidate = (start + k) % count;
        if (PageText(report_, candidate).contains(text, Qt::CaseInsensitive)) {
            findPage_ = candidate;
            showPage(candidate);
            // Scroll the first match into view.
            for (const LaidOutItem &item : report_.pages[size_t(candidate)].items)
                if (item.text.contains(text, Qt::CaseInsensitive)) {
                    // The item's centre is converted to view pixels (zoom, then margin), and
                    // ensureVisible keeps 50 pixels across and 80 zoomed units down around it.
                    const QPointF at = item.rect.center() * zoom_ + QPointF(PageView::kMargin, PageView::kMargin);
                    scroll_->ensureVisible(int(at.x()), int(at.y()), 50, int(80 * zoom_));
                    break;
                }
            return true;
        }
    }
    return false;
}

bool ReportPreview::exportTo(Export format)
{
    struct Kind {
        const char *filter;
        const char *suffix;
    };
    static const Kind kinds[] = {{"PDF File (*.pdf)|*.pdf", "pdf"},
                                 {"CSV File (*.csv)|*.csv", "csv"},
                                 {"HTML File (*.html)|*.html", "html"},
                                 {"PNG Picture (*.png)|*.png", "png"}};
    // Rows are picked by int(format), so their order must match the numbering of Export.
    const Kind &kind = kinds[int(format)];
    QString path = prompter_.chooseSaveFile(QStringLiteral("Export"), QString(), QString::fromLatin1(kind.filter));
    if (path.isEmpty())
        return false;
    // A missing suffix is appended, compared without case: "sales" becomes "sales.pdf", while
    // "Sales.PDF" is kept.
    if (!path.endsWith(QLatin1Char('.') + QLatin1String(kind.suffix), Qt::CaseInsensitive))
        path += QLatin1Char('.') + QLatin1String(kind.suffix);
    QString error;
    bool ok = false;
    switch (format) {
    case Export::Pdf: ok = ExportPdf(report_, path, &error); break;
    case Export::Csv: ok = ExportCsv(report_, path, &error); break;
    case Export::Html: ok = ExportHtml(report_, path, &error); break;
    case Export::Png: ok = ExportPng(report_, path, 150, nullptr, &error); break;
    }
    if (!ok)
        prompter_.ShowMessageDialog(QStringLiteral("The report could not be exported"), error, 0);
    return ok;
}

bool ReportPreview::exportData()
{
    if (!report_.mainDataSheet)
        return false;
    // The suggested file name is the main data set's name with ".csv", or "report.csv" when there
    // is none.
    const QString name = report_.report ? MainDataSetName(*report_.report) : QString();
    const QString path = prompter_.chooseSaveFile(QStringLiteral("Export"),
                                                  (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".csv"),
                                                  QString::fromLatin1(kSheetFileFilter));
    if (path.isEmpty())
        return false;
    // An empty string means the sheet was written; anything else is the message shown.
    const QString problem = WriteSheetFile(report_.mainDataSheet(), path);
    if (!problem.isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("The data was not exported"), problem, 0);
        return false;
    }
    return true;
}

bool ReportPreview::printReport()
{
    // Without a print function nothing happens and the result is false; updateControls also keeps
    // the Print button disabled then.
    if (!print_)
        return false;
    QString error;
    if (print_(report_, &error))
        return true;
    prompter_.ShowMessageDialog(QStringLiteral("The report could not be printed"), error, 0);
    return false;
}

QToolButton *ReportPreview::button(const QString &caption) const
{
    // Every tool button is searched for an action with this object name; null when none matches,
    // which the enable helper in updateControls allows for.
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b->defaultAction() && b->defaultAction()->objectName() == caption)
            return b;
    return nullptr;
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // PageDown and PageUp always turn the page. Home and End do so only with Ctrl; without it they
    // go on to QDialog.
    case Qt::Key_PageDown: showPage(page_ + 1); return;
    case Qt::Key_PageUp: showPage(page_ - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(pageCount() - 1);
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The page fills the width of the window the first time it is shown.
    if (!fitted_) {
        fitted_ = true;
        fitPageWidth();
    }
}

void ReportPreview::updateControls()
{
    const int count = pageCount();
    // Blocking signals keeps setValue from firing valueChanged back into showPage.
    const QSignalBlocker block(pageBox_);
    pageBox_->setMaximum(std::max(1, count));
    pageBox_->setValue(page_ + 1);
    pageCountLabel_->setText(QStringLiteral(" of %1 ").arg(count));
    auto enable = [this](const char *caption, bool on) {
        if (QToolButton *b = button(QString::fromLatin1(caption)))
            b->setEnabled(on);
    };
    enable("First Page", page_ > 0);
    enable("Previous Page", page_ > 0);
    enable("Next Page", page_ + 1 < count);
    enable("Last Page", page_ + 1 < count);
    // Print needs both a print function and at least one page. Export… needs the main data sheet
    // that exportData writes.
    enable("Print", bool(print_) && count > 0);
    enable("Export…", bool(report_.mainDataSheet));
}

}  // namespace calvora::reports
