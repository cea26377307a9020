#pragma once

#include "model/JsonError.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

// A pull reader over UTF-8 JSON text (RFC 8259): the caller asks for the
// value it expects and gets it decoded, with the byte offset of each value
// for messages. Written for the menu's JSON form rather than taken from
// QJsonDocument, which neither reports where a value stood nor keeps an
// unpaired surrogate escape (\uD800) of a UTF-16 text. Nothing is held but
// the nesting of the containers open, which is bounded.
class CJsonReader
{
public:
    enum Kind
    {
        objectValue,
        arrayValue,
        stringValue,
        numberValue,
        trueValue,
        falseValue,
        nullValue,
    };

    // A number as written, with its integer value when it has one.
    struct Number
    {
        QByteArrayView text;
        // A whole number (1e3 and 2.0 included), and one within 64 bits,
        // whose value `integer` then holds.
        bool isWhole = false;
        bool isInteger = false;
        std::int64_t integer = 0;
    };

    CJsonReader(QByteArrayView text, int maxDepth);

    // The kind of the next value; a grammar error when none starts there.
    Kind Peek();
    // Offset of the value Peek found, or of the key NextMember read.
    qsizetype ValueOffset() const { return valueStart; }

    // Containers: call Begin, then Next until it returns false; Next reads
    // the separators and, in an object, the key and its colon.
    void BeginObject();
    // The key goes into `key`, whose buffer is reused.
    bool NextMember(QString& key);
    void BeginArray();
    bool NextElement();

    QString ReadString();
    // The same into `text`, reusing its buffer.
    void ReadString(QString& text);
    Number ReadNumber();
    // Only blank may follow the value.
    void Finish();

    // Throws for the value last found: its line, the path and the message.
    [[noreturn]] void Fail(qsizetype offset, const QString& path, const QString& message) const;
    // Line and column of a byte offset.
    void Locate(qsizetype offset, int& line, int& column) const;

    // `text` as a JSON string literal, for messages: escaped so that it
    // stays on one line, and cut after `limit` characters.
    static QString Quote(const QString& text, int limit = 40);

private:
    [[noreturn]] void SyntaxError(qsizetype offset, const QString& message) const;
    void SkipBlank();
    char Expect(const char* allowed, const char* message);
    void Open(bool isObject);
    void ReadStringAt(QString* out);
    char16_t ReadEscape();

    const char* begin;
    const char* end;
    const char* pos;
    qsizetype valueStart = 0;
    int maxDepth;
    // One entry per open container: whether it still awaits its first entry.
    std::vector<bool> firstEntry;
};
