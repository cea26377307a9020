#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The character set a page's bytes are written in, as a browser would take
// it (byte order mark, then the page's own declaration), and the conversions
// the host needs in it: decoding what it reads (titles, ids) and encoding
// what it inserts, with an escape in the inserted text's own language for
// every character the set lacks.
class CPageCharset
{
public:
    enum class Escape
    {
        Markup, // &#xHEX;
        Css,    // \HEX followed by a blank
        Script, // \uXXXX per UTF-16 unit
    };

    // A page without a declaration: the browser guesses, so only ASCII is
    // written as is.
    CPageCharset();

    static CPageCharset Utf8();
    static CPageCharset Utf16(bool bigEndian);
    // A declared label ("utf-8", "windows-1252", "iso-8859-1", "shift_jis",
    // ...), with the aliases browsers apply (Latin-1 and ASCII labels mean
    // Windows-1252). An unknown label behaves as no declaration.
    static CPageCharset ForLabel(const QByteArray& label);

    // Utf8() and Utf16() read the page as it is; every other set is read
    // through a conversion to UTF-8.
    bool IsUtf8() const { return kind == Kind::Utf8; }
    bool IsUtf16() const { return kind == Kind::Utf16LE || kind == Kind::Utf16BE; }
    // True when the page says (or its byte order mark says) what it is.
    bool IsDeclared() const { return kind != Kind::Undeclared; }
    // The name conversions use ("windows-1252" for an undeclared page).
    QByteArray Name() const { return name; }

    QString Decode(QByteArrayView bytes) const;
    QByteArray Encode(QStringView text, Escape escape) const;

private:
    enum class Kind
    {
        Undeclared,
        Utf8,
        Utf16LE,
        Utf16BE,
        Other,
    };
    CPageCharset(Kind kind, QByteArray name);
    bool Encodable(QStringView character) const;

    Kind kind;
    QByteArray name;
};
