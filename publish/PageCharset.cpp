/*
 * Converts text between QString and the bytes of a page in the character set the object stands
 * for. A declared label passes through ForLabel, which settles on a kind and a converter name, and
 * Decode and Encode branch on that kind. UTF-8 and UTF-16 convert the whole text at once; other
 * sets go through the named Qt converter, and Encode walks them character by character so that it
 * can escape what the set lacks. An undeclared page carries the name windows-1252 for decoding,
 * yet Encode never writes its non-ASCII characters raw.
 */
#include "publish/PageCharset.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Labels that browsers read as Windows-1252 whatever they say.
constexpr const char* windows1252Labels[] = {
    "ansi_x3.4-1968", "ascii",           "cp1252",     "cp819",     "csisolatin1",
    "ibm819",         "iso-8859-1",      "iso-ir-100", "iso8859-1", "iso88591",
    "iso_8859-1",     "iso_8859-1:1987", "l1",         "latin1",    "us-ascii",
    "windows-1252",   "x-cp1252",
};

// Entries in both tables must be lower case: ForLabel compares them with a trimmed, lower-cased
// key.
constexpr const char* utf8Labels[] = {"unicode-1-1-utf-8", "utf-8", "utf8"};

bool OneOf(const QByteArray& label, const auto& labels)
{
    for (const char* candidate : labels) {
        if (label == candidate)
            return true;
    }
    return false;
}

// `width` is a minimum, not a limit: 0xE9 gives "E9" with width 1 and "00E9" with width 4, while
// 0x1F600 keeps its five digits with width 1.
void AppendHex(QByteArray& out, uint value, int width)
{
    out += QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

} // namespace

CPageCharset::CPageCharset() : CPageCharset(Kind::Undeclared, QByteArrayLiteral("windows-1252")) {}

CPageCharset::CPageCharset(Kind kindValue, QByteArray nameValue)
    : kind(kindValue), name(std::move(nameValue))
{
}

CPageCharset CPageCharset::Utf8()
{
    return CPageCharset(Kind::Utf8, QByteArrayLiteral("utf-8"));
}

CPageCharset CPageCharset::Utf16(bool bigEndian)
{
    return bigEndian ? CPageCharset(Kind::Utf16BE, QByteArrayLiteral("utf-16be"))
                     : CPageCharset(Kind::Utf16LE, QByteArrayLiteral("utf-16le"));
}

CPageCharset CPageCharset::ForLabel(const QByteArray& label)
{
    const QByteArray key = label.trimmed().toLower();
    if (OneOf(key, utf8Labels))
        return Utf8();
    // Kind::Other makes the page count as declared, so Encode may write "é" as the byte E9; with
    // the same name but Kind::Undeclared it would write an escape.
    if (OneOf(key, windows1252Labels))
        return CPageCharset(Kind::Other, QByteArrayLiteral("windows-1252"));
    // A page cannot really be in UTF-16 when its bytes could declare it in
    // ASCII; browsers read such a page as UTF-8.
    if (key.startsWith("utf-16"))
        return Utf8();
    // The set must work in both directions, since the host reads and writes with it. A label that
    // fails either way, or is empty, gives the undeclared set.
    if (key.isEmpty() || !QStringDecoder(key.constData()).isValid() ||
        !QStringEncoder(key.constData()).isValid())
        return CPageCharset();
    return CPageCharset(Kind::Other, key);
}

QString CPageCharset::Decode(QByteArrayView bytes) const
{
    switch (kind) {
    case Kind::Utf8:
        return QString::fromUtf8(bytes);
    case Kind::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    case Kind::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    case Kind::Undeclared:
    case Kind::Other:
        break;
    }
    QStringDecoder decoder(name.constData());
    return decoder.decode(bytes);
}

// Tells whether one character survives the trip into the set and back. The comparison matters
// beyond the error flags: a converter that puts a substitute such as "?" in its place yields
// bytes, but they decode to a different character.
bool CPageCharset::Encodable(QStringView character) const
{
    QStringEncoder encoder(name.constData());
    const QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || bytes.isEmpty())
        return false;
    QStringDecoder decoder(name.constData());
    const QString back = decoder.decode(bytes);
    return !decoder.hasError() && back == character;
}

QByteArray CPageCharset::Encode(QStringView text, Escape escape) const
{
    switch (kind) {
    case Kind::Utf8:
        return text.toUtf8();
    case Kind::Utf16LE:
        return QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case Kind::Utf16BE:
        return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case Kind::Undeclared:
    case Kind::Other:
        break;
    }
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        // ASCII is copied as single bytes without asking the converter, in undeclared pages too.
        // The UTF-16 kinds, where this would be wrong, have returned above.
        if (unit < 0x80) {
            out += char(unit);
            ++i;
            continue;
        }
        // A surrogate pair is handled as one character of two units, so that it is encoded or
        // escaped whole. A surrogate without its partner counts as one unit, which also keeps the
        // read of text[i + 1] inside the text.
        const qsizetype length =
            (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ? 2
                : 1;
        const QStringView character = text.mid(i, length);
        if (kind == Kind::Other && Encodable(character)) {
            QStringEncoder encoder(name.constData());
            out += QByteArray(encoder.encode(character));
        } else {
            // Markup and CSS escapes need the code point, not the units: the pair D83D DE00
            // becomes 1F600, written as "&#x1F600;" in markup.
            const uint codePoint =
                length == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : uint(unit);
            switch (escape) {
            case Escape::Markup:
                out += "&#x";
                AppendHex(out, codePoint, 1);
                out += ';';
                break;
            case Escape::Css:
                // The blank ends the escape, so a hex digit after it stays text.
                out += '\\';
                AppendHex(out, codePoint, 1);
                out += ' ';
                break;
            case Escape::Script:
                for (const QChar part : character) {
                    out += "\\u";
                    AppendHex(out, part.unicode(), 4);
                }
                break;
            }
        }
        i += length;
    }
    return out;
}
