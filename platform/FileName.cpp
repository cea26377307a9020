/*
 * Converts file names between raw bytes and UTF-16 text so that decoding and then encoding gives
 * the same bytes back. DecodeFileName asks SequenceLength about each position and turns a byte
 * outside valid UTF-8 into a lone low surrogate. EncodeFileName turns such surrogates back into
 * single bytes and writes other text as UTF-8.
 */
#include "platform/FileName.h"

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0: no overlong forms,
// no encoded surrogates, nothing above U+10FFFF (the rules QString's own
// decoder follows, so the valid part reads the same).
int SequenceLength(const unsigned char* s, qsizetype at, qsizetype size, char32_t& code)
{
    const unsigned char lead = s[at];
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0x80..0xBF only continue a sequence, and 0xC0 or 0xC1 could only start an overlong form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > size)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((s[at + i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (s[at + i] & 0x3F);
    }
    // The lead byte alone does not rule out overlong forms: E0 80 80 decodes to 0, below the
    // minimum 0x800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString DecodeFileName(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString name;
    name.reserve(size);
    for (qsizetype at = 0; at < size;) {
        char32_t code = 0;
        const int length = SequenceLength(s, at, size, code);
        if (length == 0) {
            // ASCII never gets here, so the result stays within U+DC80..U+DCFF: 0xE9 becomes
            // U+DCE9. Only one byte is consumed, so a valid sequence right after it is still
            // found.
            name += QChar(char16_t(0xDC00 + s[at]));
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            name += QChar(QChar::highSurrogate(code));
            name += QChar(QChar::lowSurrogate(code));
        } else {
            name += QChar(char16_t(code));
        }
        at += length;
    }
    return name;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = name.at(i).unicode();
        if (const int escaped = EscapedFileNameByte(unit); escaped >= 0) {
            bytes += char(escaped);
            continue;
        }
        char32_t code = unit;
        // The pair is consumed whole, as its low half may look like an escaped byte: in D83D DCA9,
        // DCA9 must not become the byte 0xA9.
        if (QChar::isHighSurrogate(unit) && i + 1 < size &&
            QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            code = QChar::surrogateToUcs4(unit, name.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            code = 0xFFFD; // no file name stands behind it
        }
        if (code < 0x80) {
            bytes += char(code);
        } else if (code < 0x800) {
            bytes += char(0xC0 | (code >> 6));
            bytes += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += char(0xE0 | (code >> 12));
            bytes += char(0x80 | ((code >> 6) & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        } else {
            bytes += char(0xF0 | (code >> 18));
            bytes += char(0x80 | ((code >> 12) & 0x3F));
            bytes += char(0x80 | ((code >> 6) & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}
