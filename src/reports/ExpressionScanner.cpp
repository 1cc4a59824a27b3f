/*
 * Implements the bracket matching, separator splitting, nesting measure and [expression] search
 * declared in the header. Each one is a single pass of ForEachUnquoted with its own depth counter,
 * so quoted brackets and separators never count. BracketedParts finds each "[" by plain search and
 * hands it to MatchingClose, which skips quoted text from there on.
 */
#include "ExpressionScanner.h"

#include <algorithm>

namespace calvora::reports {

namespace {

bool opens(QChar c) { return c == u'(' || c == u'[' || c == u'<'; }
bool closes(QChar c) { return c == u')' || c == u']' || c == u'>'; }

}  // namespace

// The opening character at `open` raises depth to 1, and the close that brings it back to 0 is the
// match. In "[a[b]c]" with open 0, depth goes 1, 2, 1, 0 and 6 is returned.
qsizetype MatchingClose(QStringView text, qsizetype open, QChar openChar, QChar closeChar)
{
    int depth = 0;
    qsizetype found = -1;
    ForEachUnquoted(text, open, [&](qsizetype i, QChar c) {
        if (c == openChar) {
            ++depth;
        } else if (c == closeChar && --depth == 0) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

// One depth counts all three pairs together. For example, "f(a,b),c" split at ',' gives "f(a,b)"
// and "c". Text without separators gives one part, and empty text gives one empty part.
QStringList SplitOutsideBrackets(QStringView text, QChar separator)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    ForEachUnquoted(text, 0, [&](qsizetype i, QChar c) {
        if (opens(c)) {
            ++depth;
        } else if (closes(c)) {
            --depth;
        } else if (c == separator && depth == 0) {
            parts.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
        return true;
    });
    parts.append(text.mid(start).toString());
    return parts;
}

int NestingDepth(QStringView text)
{
    int depth = 0, deepest = 0;
    ForEachUnquoted(text, 0, [&](qsizetype, QChar c) {
        if (opens(c))
            deepest = std::max(deepest, ++depth);
        else if (closes(c) && depth > 0)
            --depth;
        return true;
    });
    return deepest;
}

QList<BracketedPart> BracketedParts(QStringView text)
{
    QList<BracketedPart> parts;
    qsizetype from = 0;
    while (from < text.size()) {
        // Outside brackets a text is literal: quotes there mean nothing.
        const qsizetype open = text.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = MatchingClose(text, open, u'[', u']');
        if (close < 0)
            break;
        parts.append({open, close});
        from = close + 1;
    }
    return parts;
}

}  // namespace calvora::reports
