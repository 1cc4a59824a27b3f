#include "ReportExpression.h"

#include <QRegularExpression>

#include "ReportData.h"

namespace calvora::reports {

namespace {

// Index of the character closing the one at `open` (brackets, parentheses or angle
// brackets), skipping quoted parts; -1 when none.
int closing(const QString &s, int open, QChar openCh, QChar closeCh)
{
    int depth = 0;
    QChar quote;
    for (int i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == openCh) {
            ++depth;
        } else if (c == closeCh && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// Splits at top-level occurrences of sep (outside quotes, brackets and parentheses).
QStringList splitTop(const QString &s, QChar sep)
{
    QStringList parts;
    int depth = 0, start = 0;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(' || c == u'[' || c == u'<') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'>') {
            --depth;
        } else if (c == sep && depth == 0) {
            parts.append(s.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(s.mid(start));
    return parts;
}

// Data set."field" (whole text, spaces around allowed); false when it is not one.
bool splitFieldReference(const QString &text, QString &dataSet, QString &field)
{
    const QString t = text.trimmed();
    if (!t.endsWith(u'"'))
        return false;
    const int fieldStart = t.lastIndexOf(u'"', t.size() - 2);
    if (fieldStart <= 0)
        return false;
    int dot = fieldStart - 1;
    while (dot >= 0 && t[dot].isSpace())
        --dot;
    if (dot <= 0 || t[dot] != u'.')
        return false;
    dataSet = t.left(dot).trimmed();
    field = t.mid(fieldStart + 1, t.size() - fieldStart - 2);
    return !dataSet.isEmpty() && !dataSet.contains(u'"');
}

QVariant fieldValue(const QString &dataSet, const QString &field, const ExpressionContext &ctx)
{
    ReportDataset *ds = ctx.data ? ctx.data->find(dataSet) : nullptr;
    if (!ds) {
        if (ctx.report)
            ctx.report(QStringLiteral("Data set \"%1\" not found").arg(dataSet));
        return QVariant();
    }
    QVariant v = ds->value(field);
    if (v.isNull() && ctx.report && !ds->hasField(field))
        ctx.report(QStringLiteral("Field \"%1\" not found in data set \"%2\"").arg(field, dataSet));
    return v;
}

QVariant evaluate(const QString &expression, const ExpressionContext &context, DisplayFormat *inlineFormat);

QVariant term(const QString &raw, const ExpressionContext &ctx)
{
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return QString();
    if (t.startsWith(u'<') && closing(t, 0, u'<', u'>') == t.size() - 1)
        return term(t.mid(1, t.size() - 2), ctx);
    if (t.startsWith(u'(') && closing(t, 0, u'(', u')') == t.size() - 1)
        return evaluate(t.mid(1, t.size() - 2), ctx, nullptr);
    if (t.startsWith(u'\'') && t.endsWith(u'\'') && t.size() >= 2)
        return t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    bool ok = false;
    const QChar c0 = t[0];
    const double number = c0.isDigit() || c0 == u'-' || c0 == u'.' ? t.toDouble(&ok) : 0.0;
    if (ok)
        return t.contains(u'.') || t.contains(u'e', Qt::CaseInsensitive) ? QVariant(number) : QVariant(t.toLongLong());
    QString dataSet, field;
    if (splitFieldReference(t, dataSet, field))
        return fieldValue(dataSet, field, ctx);
    const int paren = t.indexOf(u'(');
    if (paren > 0 && t.endsWith(u')') && closing(t, paren, u'(', u')') == t.size() - 1) {
        const QString fn = t.left(paren).trimmed().toUpper();
        if (fn == QLatin1String("SUM") || fn == QLatin1String("COUNT") || fn == QLatin1String("AVG")
            || fn == QLatin1String("MIN") || fn == QLatin1String("MAX"))
            return ctx.aggregate ? ctx.aggregate(t) : QVariant();
    }
    const QString word = t.toLower();
    if (word == QLatin1String("date"))
        return ctx.now.date();
    if (word == QLatin1String("time"))
        return ctx.now.time();
    if (word == QLatin1String("now"))
        return ctx.now;
    if (word == QLatin1String("page#") || word == QLatin1String("page"))
        return ctx.page;
    if (word == QLatin1String("totalpages#") || word == QLatin1String("totalpages"))
        return kTotalPagesMarker;
    if (word == QLatin1String("line#") || word == QLatin1String("line"))
        return ctx.line;
    if (ctx.report)
        ctx.report(QStringLiteral("Expression not supported: %1").arg(t));
    return QVariant();
}

QString plainText(const QVariant &v)
{
    return FormatValue(v, DisplayFormat());
}

// " #d..." / " #n..." / " #b..." at the end of an expression, outside quotes.
int inlineFormatStart(const QString &e)
{
    QChar quote;
    for (int i = 0; i + 1 < e.size(); ++i) {
        const QChar c = e[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'#' && i > 0 && e[i - 1].isSpace()) {
            const QChar k = e[i + 1].toLower();
            if (k == u'd' || k == u'n' || k == u'b')
                return i;
        }
    }
    return -1;
}

// Deepest nesting of brackets, parentheses and angle brackets outside quotes.
int nestingDepth(const QString &s)
{
    int depth = 0, deepest = 0;
    QChar quote;
    for (const QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(' || c == u'[' || c == u'<') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == u')' || c == u']' || c == u'>') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The expression without the limit check: the check of the whole expression bounds the
// depth of the recursion through term().
QVariant evaluate(const QString &expression, const ExpressionContext &context, DisplayFormat *inlineFormat)
{
    QString e = expression;
    const int fmt = inlineFormatStart(e);
    if (fmt >= 0) {
        if (inlineFormat) {
            const QChar k = e[fmt + 1].toLower();
            inlineFormat->kind = k == u'd' ? DisplayFormat::Kind::DateTime
                                 : k == u'n' ? DisplayFormat::Kind::Numeric
                                             : DisplayFormat::Kind::Boolean;
            inlineFormat->format = e.mid(fmt + 2);
        }
        e = e.left(fmt);
    }
    const QStringList parts = splitTop(e, u'+');
    QVariant result = term(parts.first(), context);
    for (int i = 1; i < parts.size(); ++i) {
        const QVariant next = term(parts[i], context);
        if (IsNumericValue(result) && IsNumericValue(next))
            result = result.toDouble() + next.toDouble();
        else
            result = plainText(result) + plainText(next);
    }
    return result;
}

}  // namespace

QString ExpressionLimitProblem(const QString &expression)
{
    // The depth first: a deeply nested expression is long too, and its depth is what
    // the author has to change.
    if (nestingDepth(expression) > kMaxExpressionDepth)
        return QStringLiteral("an expression is nested more than %1 levels deep").arg(kMaxExpressionDepth);
    if (expression.size() > kMaxExpressionLength)
        return QStringLiteral("an expression is longer than %1 characters").arg(kMaxExpressionLength);
    return QString();
}

QString TextExpressionProblem(const QString &text)
{
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(u'[', i);
        if (open < 0)
            break;
        const int close = closing(text, open, u'[', u']');
        if (close < 0)
            break;
        const QString problem = ExpressionLimitProblem(text.mid(open + 1, close - open - 1));
        if (!problem.isEmpty())
            return problem;
        i = close + 1;
    }
    return QString();
}

QString TemplateExpressionProblem(const ReportTemplate &report)
{
    const auto named = [](const QString &name, const QString &problem) {
        return (name.isEmpty() ? QStringLiteral("An object") : name) + QStringLiteral(": ") + problem;
    };
    for (const ReportPage &page : report.pages)
        for (const ReportBand &band : page.bands) {
            if (const QString p = ExpressionLimitProblem(band.condition); !p.isEmpty())
                return named(band.name, p);
            for (const ReportObject &o : band.objects) {
                for (const QString *text : {&o.text, &o.fileLink})
                    if (const QString p = TextExpressionProblem(*text); !p.isEmpty())
                        return named(o.name, p);
                if (const QString p = ExpressionLimitProblem(o.expression); !p.isEmpty())
                    return named(o.name, p);
            }
        }
    return QString();
}

QVariant EvaluateExpression(const QString &expression, const ExpressionContext &context, DisplayFormat *inlineFormat)
{
    if (const QString problem = ExpressionLimitProblem(expression); !problem.isEmpty()) {
        if (context.report)
            context.report(QStringLiteral("Expression not evaluated: ") + problem);
        return QVariant();
    }
    return evaluate(expression, context, inlineFormat);
}

QString ExpandText(const QString &text, const DisplayFormat &format, const ExpressionContext &context)
{
    if (!text.contains(u'['))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(u'[', i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const int close = closing(text, open, u'[', u']');
        if (close < 0) {
            out += QStringView(text).mid(open);
            break;
        }
        DisplayFormat inlineFormat;
        const QVariant v = EvaluateExpression(text.mid(open + 1, close - open - 1), context, &inlineFormat);
        out += FormatValue(v, inlineFormat.isEmpty() ? format : inlineFormat);
        i = close + 1;
    }
    return out;
}

QList<AggregateCall> FindAggregates(const QString &text)
{
    QList<AggregateCall> out;
    static const QRegularExpression fn(QStringLiteral(R"((?<![A-Za-z0-9_])(SUM|COUNT|AVG|MIN|MAX)\s*\()"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (auto it = fn.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int paren = m.capturedEnd() - 1;
        const int close = closing(text, paren, u'(', u')');
        if (close < 0)
            continue;
        AggregateCall call;
        call.call = text.mid(m.capturedStart(), close - m.capturedStart() + 1).trimmed();
        call.function = m.captured(1).toUpper();
        const QStringList args = splitTop(text.mid(paren + 1, close - paren - 1), u',');
        if (call.function == QLatin1String("COUNT")) {
            call.band = args.value(0).trimmed();
        } else {
            call.argument = args.value(0).trimmed();
            call.band = args.value(1).trimmed();
        }
        out.append(call);
    }
    return out;
}

}  // namespace calvora::reports
