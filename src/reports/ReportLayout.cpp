/*
 * Lays out a report template into pages of positioned items, reading rows from ReportData and
 * evaluating texts, check boxes, barcodes and pictures per row. LayoutReport builds a Layouter,
 * whose run() checks expression limits, opens the named data sets, then lays out each report page.
 * On each page it prints the title and header, each master data tree with its headers, groups,
 * details and footers, and then the summary and footer. Band printing breaks pages when a band
 * does not fit. Aggregates are collected per page, accumulated as their data bands print, and
 * reset after the band that shows them. Parsed expressions, fonts, text heights and images are
 * cached per template object, and total-page markers are filled in at the end.
 */
#include "ReportLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <map>
#include <unordered_map>

#include "Barcode.h"
#include "PageStructure.h"
#include "ParsedExpression.h"
#include "ReportData.h"
#include "ReportExpression.h"
#include "ReportRender.h"

namespace calvora::reports {

namespace {

// Running totals for one aggregate call as shown in one band. The count includes only the rows
// that contributed a number, except for COUNT, which counts every printed row.
struct Aggregate {
    AggregateCall call;
    ParsedExpression argument;  // what SUM, AVG, MIN and MAX take per row
    double sum = 0;
    long long count = 0;
    double min = 0, max = 0;
    void reset()
    {
        sum = 0;
        count = 0;
        min = max = 0;
    }
};

class Layouter {
public:
    // The context's callbacks capture this, so the Layouter must outlive every evaluation that
    // uses ctx_. The layout time comes from the options when valid, so repeated layouts can show
    // the same Date and Time.
    Layouter(std::shared_ptr<const ReportTemplate> report, ReportData &data, const LayoutOptions &options)
        : report_(std::move(report)), data_(data), options_(options)
    {
        result_.report = report_;
        result_.unsupported = report_->unsupported;
        ctx_.data = &data_;
        ctx_.now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
        ctx_.aggregate = [this](const QString &call) { return aggregateValue(call); };
        ctx_.report = [this](const QString &message) { error(message); };
    }

    // Stops before any layout when the template breaks the expression limits. A data set name that
    // is not registered only adds an error, and layout goes on.
    PreparedReport run()
    {
        // Templates read from files were checked by the reader; the designer's are not.
        if (const QString problem = TemplateExpressionProblem(*report_); !problem.isEmpty()) {
            error(problem);
            return std::move(result_);
        }
        for (const QString &e : data_.open(report_->dataSetNames()))
            error(e);
        for (const ReportPage &page : report_->pages) {
            if (!page.isReportPage())
                continue;
            // A page that stops (page limit or cancel) ends the layout of the remaining pages too.
            if (!layoutPage(page))
                break;
        }
        // Page-count markers can be replaced only here, once the number of pages is final.
        finish();
        return std::move(result_);
    }

private:
    // Keeps each distinct message once, so a missing field read on every row is reported a single
    // time.
    void error(const QString &message)
    {
        if (!result_.errors.contains(message))
            result_.errors.append(message);
    }

    bool cancelled() const { return options_.cancel && options_.cancel->load(); }
    bool stopped() const { return result_.pageLimitReached || cancelled(); }

    // --- aggregates -------------------------------------------------------------------

    void collectAggregates(const ReportPage &page)
    {
        // Only text objects with expressions enabled take part. A key already collected on an
        // earlier template page is kept as it is.
        for (const ReportBand &b : page.bands)
            for (const ReportObject &o : b.objects)
                if (o.kind == ObjectKind::Text && o.allowExpressions)
                    for (const AggregateCall &c : FindAggregates(o.text)) {
                        // The key pairs the band that shows the call with the call text, so the
                        // same call in two bands keeps two separate totals.
                        const QString key = b.name + u'|' + c.call;
                        if (aggregates_.count(key))
                            continue;
                        Aggregate &a = aggregates_[key];
                        a.call = c;
                        if (c.function != AggregateFunction::Count)
                            a.argument = ParsedExpression::parse(c.argument);
                        // Indexed by the band named in the call, which feeds it rows, and by the
                        // band holding the text, which resets it after printing.
                        byDataBand_[c.band].push_back(key);
                        byOwnerBand_[b.name].push_back(key);
                    }
    }

    QVariant aggregateValue(const QString &call)
    {
        // currentBand_ is the band whose text is being evaluated, set by textOf, fill and
        // groupValue before they evaluate, which makes it match the owner part of the key.
        auto it = aggregates_.find(currentBand_ + u'|' + call);
        if (it == aggregates_.end())
            return QVariant();
        const Aggregate &a = it->second;
        // A total over no rows is 0; an average, minimum or maximum has no value.
        if (a.count == 0 && a.call.function != AggregateFunction::Count)
            return a.call.function == AggregateFunction::Sum ? QVariant(0.0) : QVariant();
        switch (a.call.function) {
        case AggregateFunction::Count: return a.count;
        case AggregateFunction::Sum: return a.sum;
        // For example, values 2, 4 and 9 give a sum of 15 over a count of 3, so the average is 5.
        case AggregateFunction::Avg: return a.sum / double(a.count);
        case AggregateFunction::Min: return a.min;
        case AggregateFunction::Max: return a.max;
        }
        return QVariant();
    }

    void accumulate(const ReportBand &band)
    {
        auto it = byDataBand_.find(band.name);
        if (it == byDataBand_.end())
            return;
        for (const QString &key : it->second) {
            Aggregate &a = aggregates_[key];
            // COUNT adds one for each printed row of its data band and evaluates nothing.
            if (a.call.function == AggregateFunction::Count) {
                ++a.count;
                continue;
            }
            const QVariant v = a.argument.evaluate(ctx_);
            // Null and non-numeric values are skipped and add nothing to the count. Values 10,
            // empty, 20 give a count of 2 and an average of 15.
            if (v.isNull())
                continue;
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                continue;
            // The first counted value seeds min and max, so the zeros from reset() never enter the
            // comparison.
            a.min = a.count ? std::min(a.min, d) : d;
            a.max = a.count ? std::max(a.max, d) : d;
            a.sum += d;
            ++a.count;
        }
    }

    // Called after the owner band prints, so a group or page footer shows the totals since its
    // last printing and then starts again from zero.
    void resetAggregatesOf(const ReportBand &band)
    {
        auto it = byOwnerBand_.find(band.name);
        if (it != byOwnerBand_.end())
            for (const QString &key : it->second)
                aggregates_[key].reset();
    }

    // --- pages ----------------------------------------------------------------------

    bool layoutPage(const ReportPage &page)
    {
        page_ = &page;
        // Each template page has its own band structure and aggregates, and its first page prints
        // the title.
        s_ = PageStructureOf(page);
        collectAggregates(page);
        const QRectF area = page.printableRectPx();
        origin_ = area.topLeft();
        // Body bands stop short of the page footer's height, leaving its place at the bottom free.
        bottom_ = area.height() - (s_.pageFooter ? s_.pageFooter->height : 0);
        firstPageOfTemplate_ = true;
        newPage();
        for (const auto &m : s_.masters) {
            printData(*m);
            if (stopped()) {
                // Tells a cancel apart from reaching the page limit; both end the layout.
                result_.cancelled = cancelled();
                return false;
            }
        }
        if (s_.summary)
            printBand(*s_.summary);
        endPage(true);
        return true;
    }

    void newPage()
    {
        // At the limit no further page is added once one exists. The band being printed goes onto
        // the last page, and stopped() ends the loops at their next row.
        if (options_.maxPages > 0 && int(result_.pages.size()) >= options_.maxPages) {
            // Still a page to draw on, so the band being printed has a place; the
            // loops stop at their next row.
            result_.pageLimitReached = true;
            if (!result_.pages.empty())
                return;
        }
        LaidOutPage p;
        p.sizePx = QSizeF(page_->widthPx(), page_->heightPx());
        p.landscape = page_->landscape;
        result_.pages.push_back(std::move(p));
        ctx_.page = int(result_.pages.size());
        y_ = 0;
        inPageFrame_ = true;
        // Only the template's first page prints the title, either before or after the page header
        // as the page sets. The page header is skipped on that page unless printOnFirstPage is
        // set.
        const bool first = firstPageOfTemplate_;
        firstPageOfTemplate_ = false;
        if (first && s_.title && page_->titleBeforeHeader)
            printBand(*s_.title);
        if (s_.pageHeader && (!first || s_.pageHeader->printOnFirstPage))
            printBand(*s_.pageHeader);
        if (first && s_.title && !page_->titleBeforeHeader)
            printBand(*s_.title);
        // Data headers marked for reprinting repeat at the top of every new page while their data
        // band is running.
        for (const ReportBand *h : reprint_)
            printBand(*h);
        inPageFrame_ = false;
        // The body starts below everything in the page frame; printBand breaks a page only once
        // something lies below this line.
        bodyStart_ = y_;
        if (options_.progress)
            options_.progress(rows_, int(result_.pages.size()));
    }

    void endPage(bool last)
    {
        if (!s_.pageFooter)
            return;
        // The last page prints the footer only with printOnLastPage. An earlier page 1 needs
        // printOnFirstPage. A single-page report checks only printOnLastPage.
        if (last && !s_.pageFooter->printOnLastPage)
            return;
        if (!last && ctx_.page == 1 && !s_.pageFooter->printOnFirstPage)
            return;
        // The footer is drawn at bottom_ in the page frame, and then y_ is put back where the body
        // stopped.
        const double keep = y_;
        y_ = bottom_;
        inPageFrame_ = true;
        emitBand(*s_.pageFooter, s_.pageFooter->height);
        resetAggregatesOf(*s_.pageFooter);
        inPageFrame_ = false;
        y_ = keep;
    }

    void breakPage()
    {
        endPage(false);
        newPage();
    }

    // --- bands ----------------------------------------------------------------------

    double bandHeight(const ReportBand &band)
    {
        double h = band.height;
        for (const ReportObject &o : band.objects) {
            // Only text objects that stretch, or sit on a stretched band, are measured, and only
            // stretching objects can make the band taller. For example, a band 20 high with an
            // object at top 5 that needs 30 becomes 35 high.
            if (o.kind != ObjectKind::Text || !(o.stretch || band.stretched) || o.text.isEmpty())
                continue;
            const double need = textHeight(o, textOf(band, o));
            if (o.stretch && need > o.rect.height())
                h = std::max(h, o.rect.top() + need);
        }
        return h;
    }

    // The height a text needs in its object's width; lists repeat their texts, so each
    // text is measured once per object.
    double textHeight(const ReportObject &o, const QString &text)
    {
        auto &cache = heights_[&o];
        auto it = cache.constFind(text);
        if (it != cache.constEnd())
            return *it;
        const QFontMetricsF fm(fontFor(o));
        const double w = std::max(1.0, o.rect.width() - 2 * kTextGapX);
        double h;
        // A single line that fits the width uses the font height, which avoids a
        // bounding-rectangle layout.
        if (!text.contains(u'\n') && fm.horizontalAdvance(text) <= w)
            h = fm.height();
        else
            h = fm.boundingRect(QRectF(0, 0, w, 1e6), textFlags(o), text).height();
        h += 2 * kTextGapY;
        // Each object's cache stops growing at 10000 texts; texts after that are measured on every
        // call.
        if (cache.size() < 10000)
            cache.insert(text, h);
        return h;
    }

    const QFont &fontFor(const ReportObject &o)
    {
        auto it = fonts_.find(&o);
        if (it == fonts_.end())
            it = fonts_.emplace(&o, ReportQFont(o.font)).first;
        return it->second;
    }

    QString textOf(const ReportBand &band, const ReportObject &o)
    {
        const QString key = band.name;
        currentBand_ = key;
        // With no text but a data set and field, the object shows that field's value, formatted by
        // its display format, and expressions are not parsed.
        if (o.text.isEmpty() && !o.dataField.isEmpty() && !o.dataSet.isEmpty()) {
            QVariant v;
            if (ReportDataset *ds = data_.find(o.dataSet))
                v = ds->value(o.dataField);
            else
                error(QStringLiteral("Data set \"%1\" not found").arg(o.dataSet));
            return FormatValue(v, o.displayFormat);
        }
        if (!o.allowExpressions)
            return o.text;
        return expressionsOf(o).text.expand(o.displayFormat, ctx_);
    }

    void printBand(const ReportBand &band)
    {
        double h = bandHeight(band);
        const double room = bottom_ - y_;
        // Breaks only outside the page frame and only when the body already holds something. A
        // band taller than the page, printed at the top of the body, is placed rather than
        // breaking pages endlessly.
        if (!inPageFrame_ && (h > room || band.startNewPage) && y_ > bodyStart_)
            breakPage();
        // Totals count the row on the page it lands on (page footers show page totals).
        accumulate(band);
        // A band that both feeds and shows a total is measured again, because accumulating changed
        // the total it displays.
        if (byDataBand_.count(band.name) && byOwnerBand_.count(band.name))
            h = bandHeight(band);
        emitBand(band, h);
        resetAggregatesOf(band);
        if (!band.child.isEmpty())
            if (const ReportBand *c = s_.children.value(band.child))
                if (c != &band && childDepth_ < 8) {
                    ++childDepth_;
                    printBand(*c);
                    --childDepth_;
                }
    }

    void emitBand(const ReportBand &band, double height)
    {
        const QPointF at(origin_.x(), origin_.y() + y_);
        LaidOutPage &page = result_.pages.back();
        // Each emitted band gets a new run number, which marks the items placed by one printing of
        // a band.
        ++bandRun_;
        for (const ReportObject &o : band.objects) {
            if (o.kind == ObjectKind::Unknown)
                continue;
            LaidOutItem item;
            item.object = &o;
            item.band = band.type;
            item.bandRun = bandRun_;
            item.rect = o.rect.translated(at);
            if (o.kind == ObjectKind::Text && o.stretch)
                item.rect.setHeight(std::max(o.rect.height(), height - o.rect.top()));
            if (!fill(band, o, item))
                continue;
            page.items.push_back(std::move(item));
        }
        y_ += height;
    }

    bool truthy(const QVariant &v)
    {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            // A string is true when it reads "true" in any case or parses as a non-zero integer,
            // so "1" is true and "yes" false. Other types use QVariant::toBool.
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
        }
        return v.toBool();
    }

    bool fill(const ReportBand &band, const ReportObject &o, LaidOutItem &item)
    {
        currentBand_ = band.name;
        switch (o.kind) {
        case ObjectKind::Text:
            item.text = textOf(band, o);
            return true;
        case ObjectKind::Line:
        case ObjectKind::Shape:
            return true;
        case ObjectKind::CheckBox: {
            // Priority: the expression, then the data field, then the stored checked state.
            if (!o.expression.isEmpty())
                item.checked = truthy(expressionsOf(o).expression.evaluate(ctx_));
            else if (!o.dataField.isEmpty() && !o.dataSet.isEmpty())
                item.checked = truthy(expressionsOf(o).dataField.evaluate(ctx_));
            else
                item.checked = o.checked;
            return true;
        }
        case ObjectKind::Barcode: {
            QString value = o.text;
            // The value comes from the expression, else the data field, else the expanded text,
            // each formatted without a display format.
            if (!o.expression.isEmpty())
                value = FormatValue(expressionsOf(o).expression.evaluate(ctx_), DisplayFormat());
            else if (!o.dataField.isEmpty() && !o.dataSet.isEmpty())
                value = FormatValue(expressionsOf(o).dataField.evaluate(ctx_), DisplayFormat());
            else
                value = expressionsOf(o).text.expand(DisplayFormat(), ctx_);
            item.text = value;
            if (o.barcodeType != BarcodeType::Unsupported) {
                const QString why = CheckBarcode(o.barcodeType, value);
                if (!why.isEmpty()) {
                    // Once per barcode object: a list with a bad value in every row
                    // would otherwise give a message per row.
                    if (!badBarcodes_.contains(&o)) {
                        badBarcodes_.insert(&o);
                        error(QStringLiteral("Barcode %1 cannot encode \"%2\": %3").arg(o.name, value, why));
                    }
                    // The item is still placed, with empty text.
                    item.text.clear();
                }
            }
            return true;
        }
        case ObjectKind::Picture:
            item.image = picture(o);
            return true;
        case ObjectKind::Unknown:
            return false;
        }
        return false;
    }

    // The expressions of an object, parsed the first time the object is printed: a list
    // prints its objects for every row, and only the values change.
    struct ObjectExpressions {
        ParsedText text;              // texts; barcodes without an expression or field
        ParsedText fileLink;          // pictures
        ParsedExpression expression;  // check boxes and barcodes
        ParsedExpression dataField;   // Data set."field" of the object's DataSetName and DataField
    };

    const ObjectExpressions &expressionsOf(const ReportObject &o)
    {
        auto it = expressions_.find(&o);
        if (it == expressions_.end()) {
            ObjectExpressions e;
            e.text = ParsedText::parse(o.text);
            e.fileLink = ParsedText::parse(o.fileLink);
            if (!o.expression.isEmpty())
                e.expression = ParsedExpression::parse(stripBrackets(o.expression));
            if (!o.dataField.isEmpty() && !o.dataSet.isEmpty())
                e.dataField = ParsedExpression::parse(o.dataSet + QStringLiteral(".\"") + o.dataField + u'"');
            it = expressions_.emplace(&o, std::move(e)).first;
        }
        return it->second;
    }

    static QString stripBrackets(const QString &e)
    {
        const QString t = e.trimmed();
        return t.startsWith(u'[') && t.endsWith(u']') ? t.mid(1, t.size() - 2) : t;
    }

    QImage picture(const ReportObject &o)
    {
        // Embedded picture data is decoded once per object and reused on every row, including when
        // decoding failed.
        if (!o.pictureData.isEmpty()) {
            auto it = embedded_.find(&o);
            if (it == embedded_.end()) {
                QImage img = QImage::fromData(o.pictureData);
                if (img.isNull())
                    error(QStringLiteral("Picture %1: the embedded picture cannot be read").arg(o.name));
                it = embedded_.emplace(&o, img).first;
            }
            return it->second;
        }
        QVariant source;
        if (!o.fileLink.isEmpty())
            source = expressionsOf(o).fileLink.expand(DisplayFormat(), ctx_);
        else if (!o.dataField.isEmpty() && !o.dataSet.isEmpty())
            source = expressionsOf(o).dataField.evaluate(ctx_);
        // Image bytes from the data are decoded on every row and are not cached.
        if (source.typeId() == QMetaType::QByteArray) {
            QImage img = QImage::fromData(source.toByteArray());
            if (img.isNull())
                error(QStringLiteral("Picture %1: the picture in the data cannot be read").arg(o.name));
            return img;
        }
        QString path = source.toString().trimmed();
        if (path.isEmpty())
            return QImage();
        // Backslashes become slashes, and a relative path is resolved against the options' base
        // folder when one is given.
        path.replace(u'\\', u'/');
        if (QFileInfo(path).isRelative() && !options_.baseFolder.isEmpty())
            path = QDir(options_.baseFolder).filePath(path);
        auto it = files_.find(path);
        if (it == files_.end()) {
            QImage img;
            if (!QFileInfo(path).isFile())
                error(QStringLiteral("Picture file not found: %1").arg(path));
            else if (!img.load(path))
                error(QStringLiteral("Picture file cannot be read: %1").arg(path));
            // Cached by path even when loading failed, so each missing or unreadable file is
            // reported once.
            it = files_.emplace(path, img).first;
        }
        return it->second;
    }

    // --- data -----------------------------------------------------------------------

    QVariant groupValue(const ReportBand &g)
    {
        currentBand_ = g.name;
        auto it = conditions_.find(&g);
        if (it == conditions_.end())
            it = conditions_.emplace(&g, ParsedExpression::parse(stripBrackets(g.condition))).first;
        return it->second.evaluate(ctx_);
    }

    void printData(const DataNode &node)
    {
        const ReportBand &band = *node.band;
        ReportDataset *ds = band.dataSet.isEmpty() ? nullptr : data_.find(band.dataSet);
        // A band without a data set prints rowCount times, with its details each time; an unknown
        // data set name is reported first.
        if (!ds) {
            if (!band.dataSet.isEmpty())
                error(QStringLiteral("Data set \"%1\" not found").arg(band.dataSet));
            for (int i = 0; i < band.rowCount && !stopped(); ++i) {
                ctx_.line = i + 1;
                printBand(band);
                for (const auto &d : node.details)
                    printData(*d);
            }
            return;
        }
        ds->first();
        // A data set with no rows prints nothing of this tree: no header, groups or footer.
        if (ds->eof())
            return;
        if (node.header) {
            printBand(*node.header);
            if (node.header->reprintOnNewPage)
                reprint_.push_back(node.header);
        }
        std::vector<QVariant> groups;
        // Group values are taken from the first row before the group headers print.
        for (const ReportBand *g : node.groupHeaders)
            groups.push_back(groupValue(*g));
        for (const ReportBand *g : node.groupHeaders)
            printBand(*g);
        int line = 0;
        while (!ds->eof()) {
            if (stopped())
                return;
            ctx_.line = ++line;
            printBand(band);
            for (const auto &d : node.details)
                printData(*d);
            // Restored because the detail trees printed above set ctx_.line for their own rows.
            ctx_.line = line;
            // Progress is reported every 200 rows over the whole layout.
            if (++rows_ % 200 == 0 && options_.progress)
                options_.progress(rows_, int(result_.pages.size()));
            ds->next();
            if (ds->eof())
                break;
            // A group ends where its value changes (the rows are taken as they come).
            size_t changed = groups.size();
            // The outermost group whose value changed is found. With groups [Country, City], a
            // change of City only gives changed = 1, and a change of Country gives 0.
            for (size_t i = 0; i < groups.size(); ++i) {
                const QVariant v = groupValue(*node.groupHeaders[i]);
                if (v != groups[i]) {
                    changed = i;
                    break;
                }
            }
            if (changed < groups.size()) {
                // Footers close from the innermost group out to the changed one. Headers then
                // reopen from the changed one inward, with their values read anew.
                for (size_t i = groups.size(); i-- > changed;)
                    if (node.groupFooters[i])
                        printBand(*node.groupFooters[i]);
                for (size_t i = changed; i < groups.size(); ++i) {
                    groups[i] = groupValue(*node.groupHeaders[i]);
                    printBand(*node.groupHeaders[i]);
                }
            }
        }
        // After the last row every group is closed, innermost first.
        for (size_t i = groups.size(); i-- > 0;)
            if (node.groupFooters[i])
                printBand(*node.groupFooters[i]);
        // This header was pushed last, so popping removes it while an enclosing tree's reprinted
        // header stays.
        if (node.header && node.header->reprintOnNewPage)
            reprint_.pop_back();
        if (node.footer)
            printBand(*node.footer);
    }

    void finish()
    {
        // For example, a 12-page report replaces every marker with "12".
        const QString total = QString::number(result_.pages.size());
        for (LaidOutPage &p : result_.pages)
            for (LaidOutItem &i : p.items)
                if (i.text.contains(kTotalPagesMarker))
                    i.text.replace(kTotalPagesMarker, total);
    }

    std::shared_ptr<const ReportTemplate> report_;
    ReportData &data_;
    const LayoutOptions &options_;
    PreparedReport result_;
    ExpressionContext ctx_;

    const ReportPage *page_ = nullptr;
    PageStructure s_;
    QPointF origin_;
    double bottom_ = 0;
    double y_ = 0;
    double bodyStart_ = 0;
    bool inPageFrame_ = false;
    bool firstPageOfTemplate_ = true;
    int childDepth_ = 0;
    int rows_ = 0;
    int bandRun_ = 0;
    std::vector<const ReportBand *> reprint_;

    QString currentBand_;
    std::map<QString, Aggregate> aggregates_;
    std::map<QString, std::vector<QString>> byDataBand_;
    std::map<QString, std::vector<QString>> byOwnerBand_;

    std::unordered_map<const ReportObject *, ObjectExpressions> expressions_;
    std::unordered_map<const ReportBand *, ParsedExpression> conditions_;
    std::map<const ReportObject *, QFont> fonts_;
    std::map<const ReportObject *, QHash<QString, double>> heights_;
    std::map<const ReportObject *, QImage> embedded_;
    std::map<QString, QImage> files_;
    QSet<const ReportObject *> badBarcodes_;
};

}  // namespace

PreparedReport LayoutReport(const ReportTemplate &report, ReportData &data, const LayoutOptions &options)
{
    // The template is copied into a shared pointer that the result keeps, so the items' object
    // pointers stay valid after this call returns.
    Layouter layouter(std::make_shared<const ReportTemplate>(report), data, options);
    return layouter.run();
}

}  // namespace calvora::reports
