#pragma once
// The one scanner report expressions are read with.
//
// Expressions quote text with ' (literals) and " (field names); a bracket, parenthesis,
// angle bracket, plus sign or comma between quotes is text. Every scan of an expression
// (matching brackets, splitting at operators, measuring the nesting, finding an inline
// format) walks the characters through ForEachUnquoted, so all of them agree on what is
// quoted. A quote that is never closed quotes the rest of the text.

#include <QList>
#include <QString>
#include <QStringView>

namespace calvora::reports {

// Calls visit(index, character) for each character from `from` on that stands outside
// quotes (the quote marks themselves are not visited), until visit returns false. The
// scan starts outside quotes.
template <typename Visit>
void ForEachUnquoted(QStringView text, qsizetype from, Visit &&visit)
{
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (!visit(i, c)) {
            return;
        }
    }
}

// Index of the character closing the one at `open` (counting only that pair: brackets,
// parentheses or angle brackets); -1 when none does.
qsizetype MatchingClose(QStringView text, qsizetype open, QChar openChar, QChar closeChar);

// The parts between the `separator`s that stand outside quotes and outside any bracket,
// parenthesis or angle bracket. A closing character without its opening one leaves the
// rest of the text unsplit.
QStringList SplitOutsideBrackets(QStringView text, QChar separator);

// The deepest nesting of brackets, parentheses and angle brackets (unmatched closing
// characters are ignored).
int NestingDepth(QStringView text);

// The [expression] parts of a report text, up to the first "[" that is never closed
// (from there on the text is literal).
struct BracketedPart {
    qsizetype open;   // index of "["
    qsizetype close;  // index of its "]"
    QStringView inner(QStringView text) const { return text.mid(open + 1, close - open - 1); }
};
QList<BracketedPart> BracketedParts(QStringView text);

}  // namespace calvora::reports
