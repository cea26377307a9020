#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Writes JSON text for people: two blanks of indentation per level, one
// entry a line, empty containers as {} and []. Texts are UTF-16 and go out
// as UTF-8, except what JSON must escape and unpaired surrogates, which
// become \uD800-style escapes so that the text survives the round trip.
class CJsonWriter
{
public:
    explicit CJsonWriter(QByteArray& out);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Starts an entry of the open object; its value follows.
    void Key(const char* key);
    // Starts an entry whose key is any text.
    void Key(const QString& key);

    void String(const QString& text);
    void Integer(std::int64_t value);
    // A value written as given (a literal or a number already formatted).
    void Raw(const char* text);

    // Appends `text` as a JSON string literal.
    static void AppendString(QByteArray& out, const QString& text);

private:
    // Before a value: the separator and line break of an array element.
    void BeforeValue();
    void NewLine();

    QByteArray& out;
    struct Level
    {
        bool isObject;
        bool empty;
    };
    std::vector<Level> levels;
    // Set between Key and its value.
    bool afterKey = false;
};
