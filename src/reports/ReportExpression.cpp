#include "ReportExpression.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "ReportData.h"
#include "db/DateNumber.h"

namespace calvora::reports {

namespace {

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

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

QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    // Dates and times are shown as stored: no time zone is looked up.
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC);
    case QMetaType::QString: {
        const QDate d = ParseDate(v.toString());
        return d.isValid() ? QDateTime(d, QTime(0, 0), Qt::UTC) : QDateTime::fromString(v.toString(), Qt::ISODate);
    }
    default:
        return isNumeric(v) ? fromDateNumber(v.toDouble()) : QDateTime();
    }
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
        if (isNumeric(result) && isNumeric(next))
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

QString FormatValue(const QVariant &value, const DisplayFormat &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (format.kind) {
    case DisplayFormat::Kind::Numeric:
        if (!format.format.isEmpty()) {
            bool ok = isNumeric(value);
            double d = value.toDouble();
            if (!ok && value.typeId() == QMetaType::QString)
                d = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
            if (ok)
                return FormatNumberPattern(d, format.format, format.decimalSeparator, format.thousandSeparator);
        }
        break;
    case DisplayFormat::Kind::DateTime:
        if (!format.format.isEmpty()) {
            const QDateTime dt = toDateTime(value);
            if (dt.isValid())
                return FormatDateTimePattern(dt, format.format);
        }
        break;
    case DisplayFormat::Kind::Boolean: {
        const QStringList words = format.format.split(u',');
        if (words.size() == 2) {
            const bool b = value.typeId() == QMetaType::QString
                               ? value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                     || value.toString().toInt() != 0
                               : value.toBool();
            return b ? words[1] : words[0];
        }
        break;
    }
    case DisplayFormat::Kind::Text:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QDate: return FormatShortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return FormatShortDate(dt.date());
        return FormatShortDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale = QLocale::system();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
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

QString FormatDateTimePattern(const QDateTime &value, const QString &pattern)
{
    const QLocale locale = QLocale::system();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                            || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar l = c.toLower();
        if (c == u'"' || c == u'\'') {
            const int end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        int n = 1;
        if (l == u'y') {
            n = run(l);
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year());
        } else if (l == u'm') {
            n = run(l);
            if (afterHour && n <= 2)
                out += n == 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
            else if (n >= 4)
                out += locale.monthName(d.month(), QLocale::LongFormat);
            else if (n == 3)
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.month()).rightJustified(2, u'0') : QString::number(d.month());
            afterHour = false;
        } else if (l == u'd') {
            n = run(l);
            if (n >= 5)
                out += FormatShortDate(d);
            else if (n == 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.day()).rightJustified(2, u'0') : QString::number(d.day());
        } else if (l == u'h') {
            n = run(l);
            int h = t.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += n >= 2 ? QString::number(h).rightJustified(2, u'0') : QString::number(h);
            afterHour = true;
            i += n;
            continue;
        } else if (l == u'n') {
            n = run(l);
            out += n >= 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
        } else if (l == u's') {
            n = run(l);
            out += n >= 2 ? QString::number(t.second()).rightJustified(2, u'0') : QString::number(t.second());
        } else if (l == u'z') {
            n = run(l);
            out += QString::number(t.msec()).rightJustified(3, u'0');
        } else if (l == u'c') {
            out += FormatShortDate(d);
            if (t != QTime(0, 0))
                out += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
        } else {
            out += c;
            if (c != u':' && !c.isSpace())
                afterHour = false;
        }
        i += n;
    }
    return out;
}

namespace {

QString groupDigits(const QString &digits, const QString &sep)
{
    if (sep.isEmpty())
        return digits;
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

QString fixed(double value, int decimals, const QString &dec, const QString &thousands)
{
    decimals = std::clamp(decimals, 0, 18);
    QString s = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = s, frac;
    const int dot = s.indexOf(u'.');
    if (dot >= 0) {
        intPart = s.left(dot);
        frac = s.mid(dot + 1);
    }
    const bool negative = value < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + groupDigits(intPart, thousands) + (frac.isEmpty() ? QString() : dec + frac);
}

}  // namespace

QString FormatNumberPattern(double value, const QString &pattern, const QString &decimalSeparator,
                            const QString &thousandSeparator)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const QLocale locale = QLocale::system();
    const QString dec = decimalSeparator.isEmpty() ? locale.decimalPoint() : decimalSeparator;
    const QString thousands = thousandSeparator.isEmpty() ? locale.groupSeparator() : thousandSeparator;

    static const QRegularExpression printf(QStringLiteral(R"(%(-)?(\d+)?(?:\.(\d+))?([dfgenmDFGENM]))"));
    const auto m = printf.match(pattern);
    if (m.hasMatch()) {
        const int width = m.captured(2).toInt();
        const bool hasPrec = m.capturedLength(3) > 0;
        const int prec = m.captured(3).toInt();
        const QChar type = m.captured(4).at(0).toLower();
        QString body;
        if (type == u'd')
            body = QString::number(qint64(std::llround(value))).rightJustified(hasPrec ? prec : 0, u'0');
        else if (type == u'f')
            body = fixed(value, hasPrec ? prec : 2, dec, QString());
        else if (type == u'n' || type == u'm')
            body = fixed(value, hasPrec ? prec : 2, dec, thousands);
        else if (type == u'e')
            body = QString::number(value, 'E', hasPrec ? prec : 15).replace(u'.', dec);
        else
            body = QString::number(value, 'g', hasPrec ? std::max(1, prec) : 15).replace(u'.', dec);
        if (body.size() < width)
            body = m.captured(1).isEmpty() ? body.rightJustified(width) : body.leftJustified(width);
        return pattern.left(m.capturedStart()) + body + pattern.mid(m.capturedEnd());
    }

    // FormatFloat patterns: 0 a digit always shown, # a digit when needed, "," grouping,
    // "." the decimal point; text before and after is kept.
    const int first = int(pattern.indexOf(QRegularExpression(QStringLiteral("[0#]"))));
    if (first < 0)
        return pattern.isEmpty() ? QString::number(value, 'g', 15) : pattern;
    int last = first;
    for (int i = first; i < pattern.size(); ++i)
        if (pattern[i] == u'0' || pattern[i] == u'#' || pattern[i] == u',' || pattern[i] == u'.')
            last = i;
        else
            break;
    const QString number = pattern.mid(first, last - first + 1);
    const int dot = int(number.indexOf(u'.'));
    const QString fracPattern = dot >= 0 ? number.mid(dot + 1) : QString();
    const int minDec = int(fracPattern.count(u'0'));
    const int maxDec = minDec + int(fracPattern.count(u'#'));
    const bool grouping = number.left(dot >= 0 ? dot : number.size()).contains(u',');
    QString body = fixed(value, maxDec, dec, grouping ? thousands : QString());
    // Drop optional trailing decimals.
    if (maxDec > minDec) {
        int trim = 0;
        while (trim < maxDec - minDec && body.endsWith(u'0')) {
            body.chop(1);
            ++trim;
        }
        if (trim == maxDec && body.endsWith(dec))
            body.chop(dec.size());
    }
    const QString intPattern = number.left(dot >= 0 ? dot : number.size());
    if (!intPattern.contains(u'0')) {
        // "#.##" shows no leading zero.
        if (body.startsWith(QStringLiteral("0") + dec))
            body = body.mid(1);
        else if (body == QLatin1String("0"))
            body.clear();
    }
    return pattern.left(first) + body + pattern.mid(last + 1);
}

}  // namespace calvora::reports
