/*
 * Splits one script line into words, decoded string literals and file references.
 * TokenizeScriptLine walks the line once with a single position; at a quote it hands that position
 * to DecodeJsonString, which moves it past the closing quote so that the walk can go on from
 * there. Failures go through Fail, which fills the message if one is wanted and gives false, so
 * the first fault ends the whole line. Positions count from 0 but columns in messages from 1,
 * hence the adjustments.
 */
#include "host/ScriptTokenizer.h"

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Gives -1 for a character that is no hex digit; the caller uses the same value for a digit
// missing at the end of the line.
int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

// The caller must have checked that pos is on a quote, as it is skipped without a look. On failure
// text keeps what was decoded so far.
bool DecodeJsonString(const QString& line, qsizetype& pos, QString& text, QString* error)
{
    const qsizetype n = line.size();
    const qsizetype start = pos;
    text.clear();
    ++pos; // opening quote
    while (pos < n) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c.unicode() < 0x20)
            return Fail(
                error,
                QStringLiteral("control character in string literal at column %1").arg(pos + 1));
        if (c != u'\\') {
            text += c;
            ++pos;
            continue;
        }
        // A backslash as the last character has nothing to escape; leaving the loop reports the
        // literal as unterminated.
        if (pos + 1 >= n)
            break;
        const QChar e = line[pos + 1];
        // With pos past the backslash and its letter, pos - 1 is the backslash's column: at index
        // 4, pos becomes 6 and the message says 5.
        pos += 2;
        switch (e.unicode()) {
        case u'"':
            text += u'"';
            break;
        case u'\\':
            text += u'\\';
            break;
        case u'/':
            text += u'/';
            break;
        case u'b':
            text += u'\b';
            break;
        case u'f':
            text += u'\f';
            break;
        case u'n':
            text += u'\n';
            break;
        case u'r':
            text += u'\r';
            break;
        case u't':
            text += u'\t';
            break;
        case u'u': {
            int value = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = pos + i < n ? HexValue(line[pos + i]) : -1;
                if (digit < 0)
                    return Fail(error,
                                QStringLiteral("bad \\u escape in string literal at column %1")
                                    .arg(pos - 1));
                value = value * 16 + digit;
            }
            pos += 4;
            // Each escape adds one UTF-16 unit, so a character beyond U+FFFF is written as two
            // escapes whose surrogates meet in text.
            text += QChar(char16_t(value));
            break;
        }
        default:
            return Fail(error, QStringLiteral("unknown escape \\%1 in string literal at column %2")
                                   .arg(e)
                                   .arg(pos - 1));
        }
    }
    return Fail(error,
                QStringLiteral("unterminated string literal starting at column %1").arg(start + 1));
}

bool TokenizeScriptLine(const QString& line, QList<CScriptToken>& tokens, QString* error)
{
    tokens.clear();
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (pos < n) {
        if (IsBlank(line[pos])) {
            ++pos;
            continue;
        }
        CScriptToken token;
        const qsizetype begin = pos;
        // A quote opens a literal only at the start of a token or right after its @. Inside a word
        // it is an ordinary character: a"b c" gives the two words a"b and c".
        if (line[pos] == u'"' || (line[pos] == u'@' && pos + 1 < n && line[pos + 1] == u'"')) {
            token.kind = line[pos] == u'"' ? CScriptToken::quoted : CScriptToken::fileReference;
            if (token.kind == CScriptToken::fileReference)
                ++pos;
            if (!DecodeJsonString(line, pos, token.text, error))
                return false;
            if (pos < n && !IsBlank(line[pos]))
                return Fail(error, QStringLiteral("expected a blank after the string literal at "
                                                  "column %1")
                                       .arg(pos + 1));
        } else {
            while (pos < n && !IsBlank(line[pos]))
                ++pos;
            token.text = line.mid(begin, pos - begin);
            if (token.text.startsWith(u'@')) {
                token.kind = CScriptToken::fileReference;
                token.text.remove(0, 1);
                if (token.text.isEmpty())
                    return Fail(
                        error, QStringLiteral("@ without a file path at column %1").arg(begin + 1));
            }
        }
        // Taken from the line itself, so raw still has the quotes, escapes and @ that text has
        // lost.
        token.raw = line.mid(begin, pos - begin);
        tokens.append(std::move(token));
    }
    return true;
}
