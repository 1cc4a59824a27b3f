/*
 * Compiles a filter text once into a tree and then tests rows against it. tokenize splits the
 * text, and Parser builds the tree by recursive descent: OR binds loosest, then AND, then NOT and
 * parentheses, with comparisons innermost. The parser resolves column names against the fields
 * given to compile, turning them into column indexes. evaluate walks the tree for one row and
 * reads cells through a callback by those indexes, so rows must present their columns in the same
 * order as those fields. Errors in the text throw DatabaseError with a position counted from 1.
 */
#include "db/FilterExpression.h"

#include <QRegularExpression>
#include <cmath>

#include "db/DatabaseError.h"
#include "db/DateNumber.h"

namespace calvora {

namespace {

enum class Tok { End, Name, Number, String, Date, LParen, RParen, Op };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int position = 0;
};

// Each token records where it starts so that errors can point to it. The list always ends with an
// End token at the text's length, which keeps peek from reading past the last token.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    auto fail = [&](const QString &what, int at) {
        throw DatabaseError(QStringLiteral("Filter \"%1\": %2 at position %3").arg(s, what).arg(at + 1));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        Token t;
        t.position = i;
        if (c == QLatin1Char('(')) { t.kind = Tok::LParen; ++i; }
        else if (c == QLatin1Char(')')) { t.kind = Tok::RParen; ++i; }
        else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == quote) {
                    // Two quote marks in a row inside text stand for one, so 'it''s' gives it's.
                    if (i + 1 < n && s[i + 1] == quote) { t.text += quote; i += 2; continue; }
                    ++i; closed = true; break;
                }
                t.text += s[i++];
            }
            if (!closed) fail(QStringLiteral("unterminated text"), t.position);
            t.kind = Tok::String;
        } else if (c == QLatin1Char('#')) {
            // The text between the # marks is kept raw and parsed later by ParseDate.
            const int end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0) fail(QStringLiteral("unterminated date"), i);
            t.kind = Tok::Date;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('[')) {
            // A bracketed name may hold blanks or other characters a bare name cannot.
            const int end = s.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) fail(QStringLiteral("unterminated name"), i);
            t.kind = Tok::Name;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())
                   || (c == QLatin1Char('-') && i + 1 < n && (s[i + 1].isDigit() || s[i + 1] == QLatin1Char('.'))
                       && (out.empty() || out.back().kind == Tok::Op || out.back().kind == Tok::LParen))) {
            // A '-' starts a number only at the start, after an operator or after '('. Anywhere
            // else it is an unexpected character.
            t.kind = Tok::Number;
            t.text += s[i++];
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.') || s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E')))
                t.text += s[i++];
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            t.kind = Tok::Name;
            // Bare names may contain '.', so a qualified name like t.col is one token.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('.')))
                t.text += s[i++];
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            t.kind = Tok::Op;
            t.text += c;
            ++i;
            // A second character is taken only when it is '=', or '>' after '<'. The parser
            // accepts "<=", ">=" and "<>" but rejects "==".
            if (i < n && (s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i] == QLatin1Char('>')))) t.text += s[i++];
        } else {
            fail(QStringLiteral("unexpected character '%1'").arg(c), i);
        }
        out.push_back(t);
    }
    out.push_back(Token{Tok::End, QString(), n});
    return out;
}

enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, IsNotNull };

}  // namespace

// A tree node. And and Or use left and right, Not uses left only, Compare uses the operand fields
// with op, and Constant returns constant.
struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, Constant };
    Kind kind = Kind::Constant;
    std::shared_ptr<const Node> left, right;
    // Compare: an operand is a column (column >= 0) or a literal value.
    int leftColumn = -1, rightColumn = -1;
    QVariant leftValue, rightValue;
    bool leftDate = false, rightDate = false;      // compare as dates
    bool leftNumeric = false, rightNumeric = false;
    Cmp op = Cmp::Eq;
    // The anchored, case-insensitive pattern built for a LIKE comparison.
    QRegularExpression like;
    bool constant = false;
};

namespace {

using Node = FilterExpression::Node;

class Parser {
public:
    Parser(const QString &text, const std::vector<FieldInfo> &fields)
        : text_(text), fields_(fields), tokens_(tokenize(text)) {}

    // The whole text must be consumed, so leftover tokens such as a stray ")" are an error.
    std::shared_ptr<const Node> parse()
    {
        auto root = parseOr();
        if (peek().kind != Tok::End) fail(QStringLiteral("unexpected \"%1\"").arg(peek().text));
        return root;
    }

private:
    const Token &peek() const { return tokens_[pos_]; }
    Token take() { return tokens_[pos_++]; }
    // Keywords are Name tokens compared without case, so a quoted 'and' stays text.
    bool keyword(const char *word) const
    {
        return peek().kind == Tok::Name && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail(const QString &what) const
    {
        throw DatabaseError(QStringLiteral("Filter \"%1\": %2 at position %3").arg(text_, what).arg(peek().position + 1));
    }

    std::shared_ptr<const Node> parseOr()
    {
        auto left = parseAnd();
        // Each OR and AND folds into a left-leaning chain: "a=1 or b=2 and c=3" parses as Or(a=1,
        // And(b=2, c=3)).
        while (keyword("or")) {
            take();
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Or;
            n->left = left;
            n->right = parseAnd();
            left = n;
        }
        return left;
    }
    std::shared_ptr<const Node> parseAnd()
    {
        auto left = parseUnary();
        while (keyword("and")) {
            take();
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::And;
            n->left = left;
            n->right = parseUnary();
            left = n;
        }
        return left;
    }
    std::shared_ptr<const Node> parseUnary()
    {
        // NOT covers the next unary term only, so "not a=1 and b=2" is And(Not(a=1), b=2).
        if (keyword("not")) {
            take();
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Not;
            n->left = parseUnary();
            return n;
        }
        if (peek().kind == Tok::LParen) {
            take();
            auto inner = parseOr();
            if (peek().kind != Tok::RParen) fail(QStringLiteral("missing \")\""));
            take();
            return inner;
        }
        return parseComparison();
    }

    // Reads one operand into (column, value, isDate, isNumeric).
    void operand(int &column, QVariant &value, bool &isDate, bool &isNumeric)
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::Number: {
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            if (!ok) fail(QStringLiteral("bad number \"%1\"").arg(t.text));
            value = d;
            isNumeric = true;
            return;
        }
        case Tok::String:
            value = t.text;
            return;
        case Tok::Date: {
            const QDate d = ParseDate(t.text);
            if (!d.isValid()) fail(QStringLiteral("bad date #%1#").arg(t.text));
            value = toDateNumber(d);
            isDate = true;
            return;
        }
        case Tok::Name: {
            // true, false and null are recognised before column names, even in brackets, so a
            // column with one of those names reads as the literal.
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { value = 1.0; isNumeric = true; return; }
            if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { value = 0.0; isNumeric = true; return; }
            if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) { value = QVariant(); return; }
            // The first field whose name matches without case wins, and the operand takes that
            // column's date and numeric kind.
            for (size_t i = 0; i < fields_.size(); ++i) {
                if (fields_[i].name.compare(t.text, Qt::CaseInsensitive) == 0) {
                    column = int(i);
                    isDate = fields_[i].isDateLike();
                    isNumeric = fields_[i].isNumeric();
                    return;
                }
            }
            // Stepping back makes the error position name the offending token rather than the one
            // after it.
            --pos_;
            fail(QStringLiteral("unknown column \"%1\"").arg(t.text));
        }
        default:
            --pos_;
            fail(QStringLiteral("expected a column or a value"));
        }
    }

    std::shared_ptr<const Node> parseComparison()
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Compare;
        operand(n->leftColumn, n->leftValue, n->leftDate, n->leftNumeric);
        if (keyword("is")) {
            take();
            bool negate = false;
            if (keyword("not")) { take(); negate = true; }
            if (!keyword("null")) fail(QStringLiteral("expected NULL"));
            take();
            n->op = negate ? Cmp::IsNotNull : Cmp::IsNull;
            return n;
        }
        if (keyword("like")) {
            take();
            const Token pattern = take();
            // The pattern must be quoted text; a column cannot serve as the pattern.
            if (pattern.kind != Tok::String) fail(QStringLiteral("LIKE needs a text pattern"));
            QString rx;
            for (QChar c : pattern.text) {
                // * and % match any run of characters, _ and ? match one, and everything else
                // matches itself. Because of the anchors and the options, 'ab*' matches "ABC" but
                // not "xabc", and * spans line breaks.
                if (c == QLatin1Char('*') || c == QLatin1Char('%')) rx += QStringLiteral(".*");
                else if (c == QLatin1Char('_') || c == QLatin1Char('?')) rx += QLatin1Char('.');
                else rx += QRegularExpression::escape(QString(c));
            }
            n->op = Cmp::Like;
            n->like = QRegularExpression(QLatin1Char('^') + rx + QLatin1Char('$'),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
            return n;
        }
        if (peek().kind != Tok::Op) fail(QStringLiteral("expected a comparison"));
        const QString op = take().text;
        if (op == QLatin1String("=")) n->op = Cmp::Eq;
        else if (op == QLatin1String("<>")) n->op = Cmp::Ne;
        else if (op == QLatin1String("<")) n->op = Cmp::Lt;
        else if (op == QLatin1String(">")) n->op = Cmp::Gt;
        else if (op == QLatin1String("<=")) n->op = Cmp::Le;
        else if (op == QLatin1String(">=")) n->op = Cmp::Ge;
        else fail(QStringLiteral("unknown operator \"%1\"").arg(op));
        operand(n->rightColumn, n->rightValue, n->rightDate, n->rightNumeric);
        // "= NULL" and "<> NULL" test for a missing value, as list filters have always allowed.
        const bool rightNull = n->rightColumn < 0 && !n->rightValue.isValid();
        if (rightNull && (n->op == Cmp::Eq || n->op == Cmp::Ne))
            n->op = n->op == Cmp::Eq ? Cmp::IsNull : Cmp::IsNotNull;
        return n;
    }

    QString text_;
    const std::vector<FieldInfo> &fields_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

using Row = std::function<QVariant(int)>;

// A column operand is read from the row through the callback; a literal returns its stored value.
QVariant operandValue(const Row &row, int column, const QVariant &literal)
{
    return column >= 0 ? row(column) : literal;
}

bool asNumber(const QVariant &v, bool isDate, double &out)
{
    // With isDate set, any value goes through toDateNumber, which never fails and gives 0 for what
    // it cannot read.
    if (isDate || v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime
        || v.metaType().id() == QMetaType::QTime) {
        out = toDateNumber(v);
        return true;
    }
    // A Bool becomes 1 or 0, so it compares with true and false, which the parser stored as 1.0
    // and 0.0.
    if (v.metaType().id() == QMetaType::Bool) {
        out = v.toBool() ? 1.0 : 0.0;
        return true;
    }
    bool ok = false;
    out = v.toDouble(&ok);
    return ok;
}

bool evaluate(const Node &n, const Row &row)
{
    switch (n.kind) {
    // && and || skip the right side once the left one decides the result.
    case Node::Kind::And: return evaluate(*n.left, row) && evaluate(*n.right, row);
    case Node::Kind::Or: return evaluate(*n.left, row) || evaluate(*n.right, row);
    case Node::Kind::Not: return !evaluate(*n.left, row);
    case Node::Kind::Constant: return n.constant;
    case Node::Kind::Compare: break;
    }
    const QVariant a = operandValue(row, n.leftColumn, n.leftValue);
    if (n.op == Cmp::IsNull) return a.isNull() || !a.isValid();
    if (n.op == Cmp::IsNotNull) return !(a.isNull() || !a.isValid());
    // A null on either side fails every comparison except the null tests, so "x <> 5" is false
    // where x is null.
    if (a.isNull() || !a.isValid()) return false;
    if (n.op == Cmp::Like) return n.like.match(a.toString()).hasMatch();
    const QVariant b = operandValue(row, n.rightColumn, n.rightValue);
    if (b.isNull() || !b.isValid()) return false;

    int c = 0;
    // A date on either side makes both compare as dates, and a numeric side makes both compare as
    // numbers.
    const bool dates = n.leftDate || n.rightDate;
    const bool numbers = dates || n.leftNumeric || n.rightNumeric;
    double x = 0, y = 0;
    // If either side does not read as a number, the pair compares as text without case. A text
    // cell "abc" against 5 compares "abc" with "5".
    if (numbers && asNumber(a, dates, x) && asNumber(b, dates, y)) {
        if (dates) {
            // Dates compare by day: a due date with a time still belongs to its day.
            x = std::floor(x);
            y = std::floor(y);
        }
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
    switch (n.op) {
    case Cmp::Eq: return c == 0;
    case Cmp::Ne: return c != 0;
    case Cmp::Lt: return c < 0;
    case Cmp::Gt: return c > 0;
    case Cmp::Le: return c <= 0;
    case Cmp::Ge: return c >= 0;
    // Like and the null tests have already returned above.
    default: return false;
    }
}

}  // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

FilterExpression FilterExpression::compile(const QString &text, const std::vector<FieldInfo> &fields)
{
    FilterExpression e;
    // Blank text gives an expression with no tree.
    if (text.trimmed().isEmpty())
        return e;
    // Parser holds a reference to fields only while compiling; the tree keeps column indexes, not
    // the fields.
    e.root_ = Parser(text, fields).parse();
    return e;
}

bool FilterExpression::matches(const std::function<QVariant(int)> &value) const
{
    // An expression with no tree matches every row.
    return !root_ || evaluate(*root_, value);
}

}  // namespace calvora
