/*
 * Reads typed values from a JSON text on top of CJsonReader and fails with a message that says
 * where the value sits. While a value is being read, Step objects keep its place on a stack of
 * path segments; Fail turns that stack into text. The read methods look at the kind of the next
 * value first, note its offset and then consume it, so that a message points at the value itself.
 * They count on Fail not returning: what follows a failed check would otherwise use a bad value.
 */
#include "model/JsonInput.h"

#include <limits>

// For keys that come from the text itself. The quoted copy lives in ownedKeys, and the index -2
// marks the segment as having its name there.
CJsonInput::Step::Step(CJsonInput& input, const QString& text) : in(input)
{
    in.ownedKeys.push_back(CJsonReader::Quote(text));
    in.path.push_back({nullptr, -2});
}

// Removes the last segment, so steps must end in the reverse order of their making, as nested
// locals do. The index is looked at before the pop because it tells whether an owned key goes too.
CJsonInput::Step::~Step()
{
    if (in.path.back().index == -2)
        in.ownedKeys.pop_back();
    in.path.pop_back();
}

QString CJsonInput::PathText() const
{
    // items[0].items[0]… a thousand levels down says more shortened.
    constexpr std::size_t shown = 4;
    QString text;
    std::size_t owned = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Segment& s = path[i];
        // Shortens only from ten segments on, as hiding a single one would save nothing. With 12
        // segments the first four and last four are shown and the middle reads "(4 more)". The
        // size test comes first, which also keeps the unsigned subtraction from wrapping.
        const bool hidden = path.size() > 2 * shown + 1 && i >= shown && i < path.size() - shown;
        if (hidden) {
            // Hidden segments still use up their owned keys; without this the later ones would
            // show the wrong names.
            if (s.index == -2)
                ++owned;
            if (i == shown)
                text += QStringLiteral(".\u2026(%1 more)\u2026").arg(path.size() - 2 * shown);
            continue;
        }
        if (s.key) {
            if (!text.isEmpty())
                text += u'.';
            text += QLatin1StringView(s.key);
        } else if (s.index == -2) {
            text += u'[' + ownedKeys[owned++] + u']';
        } else {
            text += QStringLiteral("[%1]").arg(s.index);
        }
    }
    return text;
}

const char* CJsonInput::KindName(CJsonReader::Kind kind)
{
    switch (kind) {
    case CJsonReader::objectValue:
        return "an object";
    case CJsonReader::arrayValue:
        return "an array";
    case CJsonReader::stringValue:
        return "a string";
    case CJsonReader::numberValue:
        return "a number";
    case CJsonReader::trueValue:
    case CJsonReader::falseValue:
        return "a boolean";
    case CJsonReader::nullValue:
        return "null";
    }
    return "a value";
}

void CJsonInput::Fail(qsizetype offset, const QString& message) const
{
    reader.Fail(offset, PathText(), message);
}

// Only peeks, so after a match the value is still there for the caller to read.
void CJsonInput::Expect(CJsonReader::Kind kind, const char* what)
{
    const CJsonReader::Kind found = reader.Peek();
    if (found != kind)
        Fail(reader.ValueOffset(),
             QStringLiteral("expected %1, not %2")
                 .arg(QLatin1StringView(what), QLatin1StringView(KindName(found))));
}

// Lists the keys as a person would: three keys give "a, b or c", a single one stands alone.
void CJsonInput::UnknownKey(qsizetype offset, const QString& name, const char* const* keys,
                            int count) const
{
    QString known;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            known += i == count - 1 ? QStringLiteral(" or ") : QStringLiteral(", ");
        known += QLatin1StringView(keys[i]);
    }
    Fail(offset,
         QStringLiteral("unknown key %1 (expected %2)").arg(CJsonReader::Quote(name), known));
}

std::int64_t CJsonInput::ReadInteger(std::int64_t min, std::int64_t max)
{
    Expect(CJsonReader::numberValue, "an integer");
    const qsizetype at = reader.ValueOffset();
    const CJsonReader::Number number = reader.ReadNumber();
    // Cut to 40 characters to keep the message short, however many digits the text has.
    const QString written = QString::fromLatin1(number.text).left(40);
    // The order picks the message: 1.5 is not an integer, while a whole number that isInteger
    // rules out is reported as out of range. The integer field is compared only when isInteger
    // holds.
    if (!number.isWhole)
        Fail(at, QStringLiteral("%1 is not an integer").arg(written));
    if (!number.isInteger || number.integer < min || number.integer > max)
        Fail(at, QStringLiteral("%1 is out of range (%2 to %3)").arg(written).arg(min).arg(max));
    return number.integer;
}

std::int32_t CJsonInput::ReadInt32()
{
    return std::int32_t(ReadInteger(std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()));
}

QString CJsonInput::ReadText()
{
    Expect(CJsonReader::stringValue, "a string");
    QString text;
    reader.ReadString(text);
    return text;
}

// A number is taken as the COLORREF itself, with red in the low byte, while a string has red
// first. So 16711680 is blue but "#FF0000" is red.
COLORREF CJsonInput::ReadColor()
{
    const CJsonReader::Kind kind = reader.Peek();
    if (kind == CJsonReader::numberValue)
        return COLORREF(ReadInteger(0, std::numeric_limits<std::uint32_t>::max()));
    if (kind != CJsonReader::stringValue)
        Fail(reader.ValueOffset(), QStringLiteral("expected a color (\"#RRGGBB\"), not %1")
                                       .arg(QLatin1StringView(KindName(kind))));
    const qsizetype at = reader.ValueOffset();
    // The member key serves as a buffer here and in ReadEnumeration, so its earlier contents are
    // lost.
    reader.ReadString(key);
    bool ok = key.size() == 7 && key[0] == u'#';
    unsigned rgb = 0;
    for (qsizetype i = 1; ok && i < 7; ++i) {
        const char16_t c = key[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        ok = digit >= 0;
        // For a bad digit this adds a meaningless value, but ok is then false, which ends the loop
        // and leads to the failure below.
        rgb = rgb * 16 + unsigned(digit);
    }
    if (!ok)
        Fail(at, QStringLiteral("%1 is not a color (#RRGGBB)").arg(CJsonReader::Quote(key)));
    // RGB keeps the low byte of each argument, so no masks are needed: "#FF8000" gives FF, 80 and
    // 00.
    return RGB(rgb >> 16, rgb >> 8, rgb);
}

// A name gives its index in names, matched with case. A number is returned as it is, anywhere in
// the 32-bit range and not checked against count, so callers must expect values that have no name.
int CJsonInput::ReadEnumeration(const char* const* names, int count)
{
    const CJsonReader::Kind kind = reader.Peek();
    if (kind == CJsonReader::numberValue)
        return ReadInt32();
    // Built before the kind is checked because both messages below list the choices.
    QString choices;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            choices += i == count - 1 ? QStringLiteral(" or ") : QStringLiteral(", ");
        choices += u'"' + QLatin1StringView(names[i]) + u'"';
    }
    if (kind != CJsonReader::stringValue)
        Fail(reader.ValueOffset(), QStringLiteral("expected one of %1, not %2")
                                       .arg(choices, QLatin1StringView(KindName(kind))));
    const qsizetype at = reader.ValueOffset();
    reader.ReadString(key);
    for (int i = 0; i < count; ++i) {
        if (key == QLatin1StringView(names[i]))
            return i;
    }
    Fail(at, QStringLiteral("%1 is not one of %2").arg(CJsonReader::Quote(key), choices));
}
