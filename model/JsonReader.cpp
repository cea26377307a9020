/*
 * Turns JSON text into values on demand, moving one cursor forward and never back. Typed reads go
 * through Peek, which skips blanks, notes where the value starts and leaves the cursor on it; the
 * read then consumes the value. Open containers are a stack of flags that Open pushes, and
 * NextMember and NextElement use to decide whether a comma is due and pop at the closing bracket.
 * Errors leave as exceptions: SyntaxError gives line and column, Fail gives line and the caller's
 * path. Once the outermost value is read, Finish checks that only blanks remain.
 */
#include "model/JsonReader.h"

#include <cctype>
#include <limits>
#include <string>

namespace {

// The four blanks JSON allows between tokens; a form feed or a no-break space is an error there.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for a character that is no hexadecimal digit, which ReadEscape tests before it adds
// the digit in.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True for bytes of the form 10xxxxxx. Locate relies on this to count a multi-byte character as
// one column.
bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `p` (of at least one byte
// below `end`) and its code point; 0 when it is not well formed (overlong
// forms, surrogates and values past U+10FFFF included).
int DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    const unsigned char lead = p[0];
    int length = 0;
    // Bounds for the second byte only. Four lead bytes narrow them below, which is enough to rule
    // out overlong forms, surrogates and values past the Unicode range without testing the
    // finished code point.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        // After E0 a second byte under A0 would encode a value below U+0800; after ED one above 9F
        // would encode a surrogate (D800 is ED A0 80).
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        // After F0 a second byte under 90 would encode a value below U+10000; after F4 one above
        // 8F would pass U+10FFFF, which is F4 8F BF BF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Has to come before p[1] is read: a sequence cut off by the end of the text is malformed, not
    // read past.
    if (end - p < length)
        return 0;
    if (p[1] < low || p[1] > high)
        return 0;
    // Each further byte adds six bits: C3 A9 gives 03, then (03 << 6) | 29 = E9, all in
    // hexadecimal.
    cp = (cp << 6) | (p[1] & 0x3F);
    for (int i = 2; i < length; ++i) {
        if (!IsContinuation(p[i]))
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return length;
}

} // namespace

// Picks the form by what the error carries: a column for grammar errors, else the path if there is
// one, else the line alone.
QString CJsonError::Format(const QString& name) const
{
    if (column > 0)
        return QStringLiteral("%1:%2:%3: %4").arg(name).arg(line).arg(column).arg(message);
    if (path.isEmpty())
        return QStringLiteral("%1:%2: %3").arg(name).arg(line).arg(message);
    // Path and message go in with one call, so a "%4" inside the path stays text instead of being
    // replaced by the message.
    return QStringLiteral("%1:%2: %3: %4").arg(name).arg(line).arg(path, message);
}

// Keeps pointers into the caller's bytes, which must outlive the reader and the Number texts it
// returns. `begin` stays ahead of a byte order mark, so offsets count from the first byte of the
// text.
CJsonReader::CJsonReader(QByteArrayView text, int depthLimit)
    : begin(text.data()), end(text.data() + text.size()), pos(begin), maxDepth(depthLimit)
{
    // A byte order mark is no part of the text (RFC 8259 lets readers skip it).
    if (text.startsWith("\xEF\xBB\xBF"))
        pos += 3;
}

void CJsonReader::Locate(qsizetype offset, int& line, int& column) const
{
    line = 1;
    const char* lineStart = begin;
    // An offset past the end is taken as the end.
    const char* at = begin + std::min<qsizetype>(offset, end - begin);
    for (const char* p = begin; p < at; ++p) {
        if (*p == '\n') {
            ++line;
            lineStart = p + 1;
        }
    }
    column = 1;
    for (const char* p = lineStart; p < at; ++p) {
        if (!IsContinuation(static_cast<unsigned char>(*p)))
            ++column;
    }
}

void CJsonReader::SyntaxError(qsizetype offset, const QString& message) const
{
    CJsonError error;
    error.offset = offset;
    error.message = message;
    Locate(offset, error.line, error.column);
    throw CJsonException(std::move(error));
}

// The column is computed but not stored in the error: Format would prefer it to the path.
void CJsonReader::Fail(qsizetype offset, const QString& path, const QString& message) const
{
    CJsonError error;
    error.offset = offset;
    error.path = path;
    error.message = message;
    int column = 0;
    Locate(offset, error.line, column);
    throw CJsonException(std::move(error));
}

// `limit` counts UTF-16 units of the source, not the characters written, so an escape of six
// characters uses up one. A surrogate pair that starts on the last allowed unit is still written
// whole.
QString CJsonReader::Quote(const QString& text, int limit)
{
    static const char hex[] = "0123456789ABCDEF";
    QString quoted = QStringLiteral("\"");
    qsizetype i = 0;
    for (; i < text.size() && i < limit; ++i) {
        const char16_t c = text[i].unicode();
        const bool paired = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                            QChar::isLowSurrogate(text[i + 1].unicode());
        if (c == u'"' || c == u'\\') {
            quoted += u'\\';
            quoted += QChar(c);
        } else if (c == u'\n') {
            quoted += QStringLiteral("\\n");
        } else if (c == u'\t') {
            quoted += QStringLiteral("\\t");
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
                   (QChar::isSurrogate(c) && !paired)) {
            // Nothing that moves the terminal or breaks the line gets through.
            quoted += QStringLiteral("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                quoted += QLatin1Char(hex[(c >> shift) & 0xF]);
        } else if (paired) {
            quoted += QChar(c);
            quoted += text[++i];
        } else {
            quoted += QChar(c);
        }
    }
    // Reached with units left over only when the limit stopped the loop; the ellipsis goes inside
    // the closing quote.
    if (i < text.size())
        quoted += QChar(0x2026);
    return quoted + u'"';
}

void CJsonReader::SkipBlank()
{
    while (pos < end && IsBlank(*pos))
        ++pos;
}

// Moves past blanks only, so calling it again gives the same answer. It judges by the first
// character, or by the whole word for literals: a lone '-' is reported as a number and refused
// later by ReadNumber.
CJsonReader::Kind CJsonReader::Peek()
{
    SkipBlank();
    valueStart = pos - begin;
    if (pos == end)
        SyntaxError(valueStart, QStringLiteral("unexpected end of the text, expected a value"));
    const auto literal = [this](QByteArrayView word) {
        // The word must not run on into a letter or digit: "true," matches, "trues" and "true1" do
        // not. The length test comes first so that the comparison stays inside the text.
        return end - pos >= word.size() && QByteArrayView(pos, word.size()) == word &&
               (end - pos == word.size() ||
                !std::isalnum(static_cast<unsigned char>(pos[word.size()])));
    };
    switch (*pos) {
    case '{':
        return objectValue;
    case '[':
        return arrayValue;
    case '"':
        return stringValue;
    case 't':
        if (literal("true"))
            return trueValue;
        break;
    case 'f':
        if (literal("false"))
            return falseValue;
        break;
    case 'n':
        if (literal("null"))
            return nullValue;
        break;
    default:
        if (*pos == '-' || IsDigit(*pos))
            return numberValue;
    }
    SyntaxError(valueStart, QStringLiteral("expected a value"));
}

void CJsonReader::Open(bool isObject)
{
    if (Peek() != (isObject ? objectValue : arrayValue))
        SyntaxError(valueStart,
                    isObject ? QStringLiteral("expected '{'") : QStringLiteral("expected '['"));
    // The stack size is the current depth, tested before the push: with a limit of 2, the third
    // nested container fails.
    if (int(firstEntry.size()) >= maxDepth)
        SyntaxError(valueStart, QStringLiteral("nested deeper than %1 levels").arg(maxDepth));
    ++pos;
    firstEntry.push_back(true);
}

void CJsonReader::BeginObject()
{
    Open(true);
}

void CJsonReader::BeginArray()
{
    Open(false);
}

// Accepts the closing brace first, then a comma if an entry came before. It returns with the
// cursor behind the colon, and the caller must read the value before calling again.
bool CJsonReader::NextMember(QString& key)
{
    SkipBlank();
    const qsizetype at = pos - begin;
    if (pos < end && *pos == '}') {
        ++pos;
        firstEntry.pop_back();
        return false;
    }
    if (firstEntry.back()) {
        if (pos == end || *pos != '"')
            SyntaxError(at, QStringLiteral("expected a key in double quotes or '}'"));
        firstEntry.back() = false;
    } else {
        if (pos == end || *pos != ',')
            SyntaxError(at, QStringLiteral("expected ',' or '}'"));
        ++pos;
        SkipBlank();
        // A brace is no longer accepted once a comma is read, so {"a":1,} fails here.
        if (pos == end || *pos != '"')
            SyntaxError(pos - begin, QStringLiteral("expected a key in double quotes"));
    }
    valueStart = pos - begin;
    const qsizetype keyStart = valueStart;
    ReadStringAt(&key);
    SkipBlank();
    if (pos == end || *pos != ':')
        SyntaxError(pos - begin, QStringLiteral("expected ':'"));
    ++pos;
    valueStart = keyStart;
    return true;
}

// Does not look at what follows the separator. In "[1,]" it returns true after the comma, and the
// caller's next Peek fails at the bracket.
bool CJsonReader::NextElement()
{
    SkipBlank();
    if (pos < end && *pos == ']') {
        ++pos;
        firstEntry.pop_back();
        return false;
    }
    if (firstEntry.back()) {
        firstEntry.back() = false;
        return true;
    }
    if (pos == end || *pos != ',')
        SyntaxError(pos - begin, QStringLiteral("expected ',' or ']'"));
    ++pos;
    return true;
}

QString CJsonReader::ReadString()
{
    QString text;
    ReadString(text);
    return text;
}

void CJsonReader::ReadString(QString& text)
{
    if (Peek() != stringValue)
        SyntaxError(valueStart, QStringLiteral("expected a string"));
    ReadStringAt(&text);
}

char16_t CJsonReader::ReadEscape()
{
    // At the backslash.
    const qsizetype at = pos - begin;
    // Also keeps the read of pos[1] below inside the text.
    if (end - pos < 2)
        SyntaxError(at, QStringLiteral("unterminated string"));
    const char c = pos[1];
    pos += 2;
    switch (c) {
    case '"':
        return u'"';
    case '\\':
        return u'\\';
    case '/':
        return u'/';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'u': {
        if (end - pos < 4)
            SyntaxError(at, QStringLiteral("\\u needs four hexadecimal digits"));
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(pos[i]);
            if (digit < 0)
                SyntaxError(at, QStringLiteral("\\u needs four hexadecimal digits"));
            value = value * 16 + unsigned(digit);
        }
        pos += 4;
        // Any code unit, an unpaired surrogate too: the texts are UTF-16.
        return char16_t(value);
    }
    default:
        break;
    }
    SyntaxError(
        at,
        QStringLiteral("invalid escape \\%1").arg(QLatin1Char(c >= 0x20 && c < 0x7F ? c : '?')));
}

// Stores to `out` only when the closing quote has been found, so a string that fails leaves it as
// it was. It does not touch valueStart.
void CJsonReader::ReadStringAt(QString* out)
{
    // At the opening quote.
    const char* start = pos;
    const char* p = pos + 1;
    // The common case first: printable ASCII without escapes, one copy.
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            break;
        ++p;
    }
    if (p < end && *p == '"') {
        // `p` is on the closing quote and `start` on the opening one, hence the 1 taken off.
        const qsizetype length = p - start - 1;
        if (length == 0) {
            out->clear();
        } else {
            out->resize(length);
            char16_t* units = reinterpret_cast<char16_t*>(out->data());
            for (qsizetype i = 0; i < length; ++i)
                units[i] = char16_t(static_cast<unsigned char>(start[1 + i]));
        }
        pos = p + 1;
        return;
    }

    // No text takes more code units than it has bytes.
    QString text;
    // Finds the closing quote to size the buffer once. A backslash takes the next byte with it, so
    // an escaped quote does not end the scan, and the bounds test keeps a final backslash from
    // stepping past the end.
    const char* scan = p;
    while (scan < end && *scan != '"') {
        if (*scan == '\\' && scan + 1 < end)
            ++scan;
        ++scan;
    }
    // The count includes the opening quote, so it is an upper bound: é followed by \n takes 4
    // bytes plus the quote, 5 units reserved for 2 written. The loop below writes through `u`
    // unchecked and depends on this.
    text.resize(scan - start);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    char16_t* u = units;
    // Carries over the plain prefix the first loop already checked; decoding resumes at the
    // character that stopped it.
    for (const char* q = start + 1; q < p; ++q)
        *u++ = char16_t(static_cast<unsigned char>(*q));
    pos = p;
    for (;;) {
        // Points at the opening quote, since the end of the text says little about which string
        // was left open.
        if (pos == end)
            SyntaxError(start - begin, QStringLiteral("unterminated string"));
        const unsigned char c = static_cast<unsigned char>(*pos);
        if (c == '"') {
            ++pos;
            break;
        }
        if (c == '\\') {
            *u++ = ReadEscape();
        } else if (c < 0x20) {
            SyntaxError(pos - begin, c == '\n' ? QStringLiteral("unterminated string")
                                               : QStringLiteral("control character in a string "
                                                                "(write it as an escape)"));
        } else if (c < 0x80) {
            *u++ = c;
            ++pos;
        } else {
            char32_t cp = 0;
            const int length = DecodeUtf8(reinterpret_cast<const unsigned char*>(pos),
                                          reinterpret_cast<const unsigned char*>(end), cp);
            if (length == 0)
                SyntaxError(pos - begin, QStringLiteral("invalid UTF-8"));
            // Four-byte sequences become a surrogate pair, so they still need fewer units than
            // bytes.
            if (cp >= 0x10000) {
                *u++ = QChar::highSurrogate(cp);
                *u++ = QChar::lowSurrogate(cp);
            } else {
                *u++ = char16_t(cp);
            }
            pos += length;
        }
    }
    text.truncate(u - units);
    *out = std::move(text);
}

// Checks the grammar first, noting where the digits lie, then works out the value without floating
// point. A number that is whole but too large returns isWhole without isInteger, so callers can
// tell it from a fraction.
CJsonReader::Number CJsonReader::ReadNumber()
{
    if (Peek() != numberValue)
        SyntaxError(valueStart, QStringLiteral("expected a number"));
    const char* start = pos;
    const auto invalid = [&] { SyntaxError(start - begin, QStringLiteral("invalid number")); };
    bool negative = false;
    if (*pos == '-') {
        negative = true;
        ++pos;
    }
    // The significant digits and the power of ten they are scaled by.
    const char* intStart = pos;
    if (pos == end || !IsDigit(*pos))
        invalid();
    // A leading zero stands alone; the second digit of "01" is left for the check after the
    // exponent.
    if (*pos == '0')
        ++pos;
    else
        while (pos < end && IsDigit(*pos))
            ++pos;
    const char* intEnd = pos;
    const char* fracStart = pos;
    const char* fracEnd = pos;
    if (pos < end && *pos == '.') {
        fracStart = ++pos;
        while (pos < end && IsDigit(*pos))
            ++pos;
        fracEnd = pos;
        if (fracStart == fracEnd)
            invalid();
    }
    std::int64_t exponent = 0;
    if (pos < end && (*pos == 'e' || *pos == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < end && (*pos == '+' || *pos == '-'))
            negativeExponent = *pos++ == '-';
        if (pos == end || !IsDigit(*pos))
            invalid();
        while (pos < end && IsDigit(*pos)) {
            // Further digits are consumed but no longer added, so a long exponent cannot overflow;
            // the value stays below 1000000.
            if (exponent < 100000)
                exponent = exponent * 10 + (*pos - '0');
            ++pos;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // "01", "1x", "1.2.3": not numbers, rather than a number and a stray character.
    if (pos < end && (IsDigit(*pos) || *pos == '.' || *pos == '+' || *pos == '-' ||
                      (*pos >= 'A' && *pos <= 'Z') || (*pos >= 'a' && *pos <= 'z')))
        invalid();

    Number number;
    number.text = QByteArrayView(start, pos - start);
    if (fracStart == fracEnd && pos == intEnd && intEnd - intStart <= 18) {
        // The usual case, a plain integer of up to 18 digits: no overflow.
        std::int64_t magnitude = 0;
        for (const char* d = intStart; d < intEnd; ++d)
            magnitude = magnitude * 10 + (*d - '0');
        number.isWhole = number.isInteger = true;
        number.integer = negative ? -magnitude : magnitude;
        return number;
    }
    // Exact: the digits without leading and trailing zeros, times a power of ten.
    std::string digits(intStart, intEnd);
    digits.append(fracStart, fracEnd);
    // Dropping the decimal point scales by the digits behind it: 2.50e1 becomes 250 with exponent
    // 1 - 2 = -1. Removing the trailing zero below makes that 25 with exponent 0, a whole number.
    exponent -= fracEnd - fracStart;
    const std::size_t first = digits.find_first_not_of('0');
    // All digits are zero, so the value is 0 whatever the exponent, and `integer` keeps its
    // initial 0. This also means digits.back() below has a nonzero digit to stop at.
    if (first == std::string::npos) {
        number.isWhole = number.isInteger = true;
        return number;
    }
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // The last digit is now nonzero, so a negative exponent means a real fraction remains.
    if (exponent < 0)
        return number;
    number.isWhole = true;
    // The largest 64-bit magnitudes have 19 digits, so anything longer is out of range. The test
    // also keeps the multiplying loop below to 18 rounds at most.
    if (std::int64_t(digits.size()) + exponent > 19)
        return number;
    unsigned __int128 magnitude = 0;
    for (char d : digits)
        magnitude = magnitude * 10 + unsigned(d - '0');
    for (std::int64_t i = 0; i < exponent; ++i)
        magnitude *= 10;
    // The negative side reaches one further: -9223372036854775808 is an integer here, the same
    // digits without the sign are not.
    const unsigned __int128 limit =
        negative ? (unsigned __int128)(std::numeric_limits<std::int64_t>::max()) + 1
                 : (unsigned __int128)(std::numeric_limits<std::int64_t>::max());
    if (magnitude > limit)
        return number;
    number.isInteger = true;
    // Negated in 128 bits, because the magnitude of the smallest value does not fit the signed
    // 64-bit type.
    number.integer = negative ? std::int64_t(-(__int128)magnitude) : std::int64_t(magnitude);
    return number;
}

// Call it after the outermost value has been read; a second value such as the one in "{} 1" fails
// here.
void CJsonReader::Finish()
{
    SkipBlank();
    if (pos != end)
        SyntaxError(pos - begin, QStringLiteral("text after the end of the menu"));
}
