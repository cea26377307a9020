#pragma once

#include "model/JsonReader.h"
#include "platform/ColorRef.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

// The JSON reader with the path of the value being read ("items[2].color"),
// and the typed reads of the menu's form, each failing with a message that
// names the path: what a person fixing the file needs.
class CJsonInput
{
public:
    CJsonInput(QByteArrayView text, int maxDepth) : reader(text, maxDepth) {}

    CJsonReader& Reader() { return reader; }

    // The path grows by a key or an index while a value is read.
    class Step
    {
    public:
        Step(CJsonInput& input, const char* key) : in(input) { in.path.push_back({key, -1}); }
        Step(CJsonInput& input, int index) : in(input) { in.path.push_back({nullptr, index}); }
        // A key that is not a literal (a breakpoint's): the input keeps a copy.
        Step(CJsonInput& input, const QString& key);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        CJsonInput& in;
    };

    // Fails for the value at `offset` with the current path.
    [[noreturn]] void Fail(qsizetype offset, const QString& message) const;
    // Fails unless the next value has the kind; `what` names the kind expected.
    void Expect(CJsonReader::Kind kind, const char* what);

    std::int32_t ReadInt32();
    std::int64_t ReadInteger(std::int64_t min, std::int64_t max);
    QString ReadText();
    // "#RRGGBB", or the stored 32-bit value as a number (colors whose unused
    // high byte is set).
    COLORREF ReadColor();
    // A name of the list (its index), or any 32-bit integer for values
    // outside it.
    int ReadEnumeration(const char* const* names, int count);

    // Reads the members of an object; `keys` are the known ones in order,
    // and `read` is called with the index of each as it comes. Unknown and
    // repeated keys fail.
    template<class Fn> void ReadObject(const char* const* keys, int count, Fn read);

    // The path as people read it, long ones shortened in the middle.
    QString PathText() const;
    // "a string", "an object", … for the kind of the next value.
    static const char* KindName(CJsonReader::Kind kind);

private:
    [[noreturn]] void UnknownKey(qsizetype offset, const QString& key, const char* const* keys,
                                 int count) const;

    struct Segment
    {
        const char* key;
        int index;
    };
    CJsonReader reader;
    std::vector<Segment> path;
    // Keys that are not literals, for the segments that point at them.
    std::vector<QString> ownedKeys;
    QString key;
};

template<class Fn> void CJsonInput::ReadObject(const char* const* keys, int count, Fn read)
{
    Expect(CJsonReader::objectValue, "an object");
    reader.BeginObject();
    std::uint64_t seen = 0;
    while (reader.NextMember(key)) {
        const qsizetype at = reader.ValueOffset();
        int index = 0;
        while (index < count && key != QLatin1StringView(keys[index]))
            ++index;
        if (index == count)
            UnknownKey(at, key, keys, count);
        if (seen & (std::uint64_t(1) << index))
            Fail(at, QStringLiteral("the key %1 appears twice").arg(CJsonReader::Quote(key)));
        seen |= std::uint64_t(1) << index;
        Step step(*this, keys[index]);
        read(index);
    }
}
