/*
 * Converts a whole settings object to JSON text and back, driven by one table of groups and fields
 * that both directions use. WriteMenuJson walks the table and hands fields to WriteField;
 * ReadMenuJson gets a key's position from ReadObject, finds the group from it and hands the field
 * to ReadField. Breakpoints have free keys and items nest, so both are handled outside the table.
 * Reading fills a local object that replaces the caller's only once the whole text has been read.
 */
#include "model/MenuJson.h"

#include "model/JsonInput.h"
#include "model/JsonWriter.h"
#include "model/MenuItemJson.h"
#include "model/MenuSettings.h"
#include "platform/Archive.h"

#include <QSet>

#include <iterator>

namespace {

// Names as the Style page's lists show them; the index is the stored value.
const char* const alignmentNames[] = {"left", "center", "right", "none"};
const char* const shapeNames[] = {"circle", "square"};
const char* const fontStyleNames[] = {"normal", "italic", "bold", "bold italic"};
// Stored 0 is "linear", 5 is "cubic-bezier 1" and 14 the last name. A name put in anywhere but at
// the end would shift the meaning of the stored values after it.
const char* const easingNames[] = {
    "linear",         "ease",           "ease-in",        "ease-out",       "ease-in-out",
    "cubic-bezier 1", "cubic-bezier 2", "cubic-bezier 3", "cubic-bezier 4", "cubic-bezier 5",
    "cubic-bezier 6", "cubic-bezier 7", "cubic-bezier 8", "cubic-bezier 9", "cubic-bezier 10",
};

// How a value looks in JSON, not how it is stored: every kind except text and color is held in an
// int.
enum class Kind
{
    integer,
    text,
    color,
    alignment,
    shape,
    fontStyle,
    easing,
    fontSize,
};

// The member is a template argument, so each use becomes a plain function whose address fits the
// pointers in Field. A member of the wrong type does not compile, because the reference cannot
// bind to it.
template<auto member> int& StyleInt(CMenuSettings& s)
{
    return s.style.*member;
}
template<auto member> int& SettingsInt(CMenuSettings& s)
{
    return s.*member;
}
template<auto member> COLORREF& StyleColor(CMenuSettings& s)
{
    return s.style.*member;
}
template<auto member> QString& StyleText(CMenuSettings& s)
{
    return s.style.*member;
}

// One setting in the JSON form; the accessor that fits its kind is set.
struct Field
{
    const char* key;
    Kind kind;
    // One of these three is set and the others stay null. The switches on the kind decide which
    // one is called, so a kind that does not match its accessor would call a null pointer.
    int& (*integer)(CMenuSettings&) = nullptr;
    COLORREF& (*color)(CMenuSettings&) = nullptr;
    QString& (*text)(CMenuSettings&) = nullptr;

    // Writing only reads through the accessors.
    int Int(const CMenuSettings& s) const { return integer(const_cast<CMenuSettings&>(s)); }
    COLORREF Color(const CMenuSettings& s) const { return color(const_cast<CMenuSettings&>(s)); }
    const QString& Text(const CMenuSettings& s) const
    {
        return text(const_cast<CMenuSettings&>(s));
    }
};

// Takes the kind as an argument because several kinds share int storage. Kind::text and
// Kind::color must not be passed here, as their accessors would be null.
Field IntField(const char* key, Kind kind, int& (*get)(CMenuSettings&))
{
    return Field{key, kind, get, nullptr, nullptr};
}
Field ColorField(const char* key, COLORREF& (*get)(CMenuSettings&))
{
    return Field{key, Kind::color, nullptr, get, nullptr};
}
Field TextField(const char* key, QString& (*get)(CMenuSettings&))
{
    return Field{key, Kind::text, nullptr, nullptr, get};
}

struct Group
{
    const char* key;
    std::vector<Field> fields;
    // The key of fields[i] is at keys[i]. ReadObject needs the names as a plain array and reports
    // a position, which then picks the field.
    std::vector<const char*> keys;
};

Group MakeGroup(const char* key, std::vector<Field> fields)
{
    // The names are collected from the moved-in fields, so the two lists cannot differ in order or
    // length. The pointers are to string literals and stay valid when the group is copied.
    Group group{key, std::move(fields), {}};
    for (const Field& f : group.fields)
        group.keys.push_back(f.key);
    return group;
}

// In the order of the Style page, then what the file format keeps.
const std::vector<Group>& Groups()
{
    using S = CMenuStyle;
    using M = CMenuSettings;
    // The order here is the order of the output. Adding or removing a group also means changing
    // the 5 in TopKey, while a field can be added to a group without touching anything else.
    static const std::vector<Group> groups = {
        MakeGroup("general",
                  {
                      IntField("iconSize", Kind::integer, StyleInt<&S::iconSize>),
                      IntField("startAngle", Kind::integer, StyleInt<&S::startAngle>),
                      IntField("alignment", Kind::alignment, StyleInt<&S::alignment>),
                      TextField("startScale", StyleText<&S::startScale>),
                      IntField("extraOffset", Kind::integer, StyleInt<&S::extraOffset>),
                      TextField("endScale", StyleText<&S::endScale>),
                  }),
        MakeGroup("mainButton",
                  {
                      ColorField("backgroundColor", StyleColor<&S::backgroundColor>),
                      ColorField("backgroundHoverColor", StyleColor<&S::backgroundHoverColor>),
                      ColorField("iconColor", StyleColor<&S::iconColor>),
                      ColorField("iconHoverColor", StyleColor<&S::iconHoverColor>),
                      TextField("text", StyleText<&S::triggerText>),
                      IntField("shape", Kind::shape, StyleInt<&S::shape>),
                  }),
        MakeGroup("menuItems",
                  {
                      TextField("font", StyleText<&S::fontName>),
                      IntField("size", Kind::fontSize, StyleInt<&S::fontSize>),
                      IntField("style", Kind::fontStyle, StyleInt<&S::fontStyle>),
                      ColorField("textColor", StyleColor<&S::textColor>),
                      ColorField("textHoverColor", StyleColor<&S::textHoverColor>),
                  }),
        MakeGroup("animation",
                  {
                      IntField("easing", Kind::easing, StyleInt<&S::easing>),
                      IntField("duration", Kind::integer, StyleInt<&S::duration>),
                  }),
        MakeGroup("reserved",
                  {
                      ColorField("color1", StyleColor<&S::reservedColor1>),
                      ColorField("color2", StyleColor<&S::reservedColor2>),
                      IntField("flag1", Kind::integer, SettingsInt<&M::reservedFlag1>),
                      IntField("flag2", Kind::integer, SettingsInt<&M::reservedFlag2>),
                      IntField("value2", Kind::integer, SettingsInt<&M::reservedValue2>),
                  }),
    };
    return groups;
}

struct Names
{
    const char* const* names;
    int count;
};

Names NamesOf(Kind kind)
{
    switch (kind) {
    case Kind::alignment:
        return {alignmentNames, int(std::size(alignmentNames))};
    case Kind::shape:
        return {shapeNames, int(std::size(shapeNames))};
    case Kind::fontStyle:
        return {fontStyleNames, int(std::size(fontStyleNames))};
    case Kind::easing:
        return {easingNames, int(std::size(easingNames))};
    // A count of 0 puts every value out of range for a caller that tests against it.
    default:
        return {nullptr, 0};
    }
}

bool SameValue(const Field& f, const CMenuSettings& a, const CMenuSettings& b)
{
    switch (f.kind) {
    case Kind::text:
        return f.Text(a) == f.Text(b);
    case Kind::color:
        return f.Color(a) == f.Color(b);
    // Covers the names and the font size too, since they are compared as stored numbers. A new
    // kind with other storage needs its own case.
    default:
        return f.Int(a) == f.Int(b);
    }
}

void WriteField(CJsonWriter& out, const Field& f, const CMenuSettings& s)
{
    out.Key(f.key);
    switch (f.kind) {
    case Kind::text:
        out.String(f.Text(s));
        return;
    case Kind::color:
        WriteColorJson(out, f.Color(s));
        return;
    case Kind::integer:
        out.Integer(f.Int(s));
        return;
    case Kind::fontSize:
        // -1 is the stored form of the automatic size; ReadField turns "auto" back into it.
        if (f.Int(s) == -1)
            out.Raw("\"auto\"");
        else
            out.Integer(f.Int(s));
        return;
    default: {
        const Names names = NamesOf(f.kind);
        const int value = f.Int(s);
        // A stored value without a name is written as its number, so it is not lost: easing 14
        // gives "cubic-bezier 10", while 15 gives 15.
        if (value >= 0 && value < names.count)
            out.String(QLatin1StringView(names.names[value]));
        else
            out.Integer(value);
    }
    }
}

void ReadField(CJsonInput& in, const Field& f, CMenuSettings& s)
{
    switch (f.kind) {
    case Kind::text:
        f.text(s) = in.ReadText();
        return;
    case Kind::color:
        f.color(s) = in.ReadColor();
        return;
    case Kind::integer:
        f.integer(s) = in.ReadInt32();
        return;
    case Kind::fontSize: {
        CJsonReader& reader = in.Reader();
        if (reader.Peek() == CJsonReader::stringValue) {
            // Taken before ReadString moves the reader on, so that the error points at the text
            // itself.
            const qsizetype at = reader.ValueOffset();
            const QString text = reader.ReadString();
            if (text != u"auto")
                in.Fail(at, QStringLiteral("%1 is not a font size (points, or \"auto\")")
                                .arg(CJsonReader::Quote(text)));
            f.integer(s) = -1;
            return;
        }
        in.Expect(CJsonReader::numberValue, "a font size (points, or \"auto\")");
        f.integer(s) = in.ReadInt32();
        return;
    }
    default: {
        // The same table that WriteField uses, so a name is read back to the value it was written
        // from.
        const Names names = NamesOf(f.kind);
        f.integer(s) = in.ReadEnumeration(names.names, names.count);
    }
    }
}

// A breakpoint's size as a number when the stored text is exactly one.
void WriteBreakpointValue(CJsonWriter& out, const QString& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    // Converting back guards the exact text: "16" is written as 16, but "016" also parses as 16
    // and would lose its zero, so it stays a string. An empty text does not parse and stays a
    // string too.
    if (ok && QString::number(number) == value)
        out.Integer(number);
    else
        out.String(value);
}

void WriteBreakpoints(CJsonWriter& out, const CMenuSettings& s, const CMenuSettings* defaults)
{
    QList<QString> keys;
    for (auto it = s.breakpointData.cbegin(); it != s.breakpointData.cend(); ++it) {
        // Without defaults the iterator is only a placeholder of the right type; the test below
        // stops at !defaults before looking at it.
        const auto fresh =
            defaults ? defaults->breakpointData.constFind(it.key()) : s.breakpointData.cend();
        // An entry is kept when the new menu lacks its key or holds another value for it.
        if (!defaults || fresh == defaults->breakpointData.cend() || *fresh != it.value())
            keys.append(it.key());
    }
    // Only the short form drops the object; the full form writes it even when it has no entries.
    if (defaults && keys.isEmpty())
        return;
    out.Key("breakpoints");
    out.BeginObject();
    for (const QString& key : std::as_const(keys)) {
        out.Key(key);
        WriteBreakpointValue(out, s.breakpointData.value(key));
    }
    out.EndObject();
}

void ReadBreakpoints(CJsonInput& in, CMenuSettings& s)
{
    CJsonReader& reader = in.Reader();
    in.Expect(CJsonReader::objectValue, "an object");
    reader.BeginObject();
    // The keys are free, so there is no fixed table to check them against. Repeats have to be
    // caught here, because the insert below would silently let the last one win.
    QSet<QString> seen;
    QString key;
    while (reader.NextMember(key)) {
        const qsizetype at = reader.ValueOffset();
        if (seen.contains(key))
            in.Fail(at, QStringLiteral("the key %1 appears twice").arg(CJsonReader::Quote(key)));
        seen.insert(key);
        CJsonInput::Step step(in, key);
        QString value;
        const CJsonReader::Kind kind = reader.Peek();
        // Numbers are turned back into the text that WriteBreakpointValue recognized, so 16 is
        // stored as "16" again.
        if (kind == CJsonReader::numberValue)
            value = QString::number(in.ReadInt32());
        else if (kind == CJsonReader::stringValue)
            value = in.ReadText();
        else
            in.Fail(reader.ValueOffset(),
                    QStringLiteral("expected a font size (a number or a text), not %1")
                        .arg(QLatin1StringView(CJsonInput::KindName(kind))));
        // Replaces the new menu's entry of that key or adds one; entries the text does not mention
        // stay.
        s.breakpointData.insert(key, value);
    }
}

// Positions in TopKeys(), which must list the names in this order. With five groups, the group
// keys are 2 to 6, breakpointsKey is 7 and itemsKey is 8.
enum TopKey
{
    schemaKey,
    idKey,
    firstGroupKey, // the groups in their order
    breakpointsKey = firstGroupKey + 5,
    itemsKey,
    topKeyCount
};

const std::vector<const char*>& TopKeys()
{
    // Takes the group names from Groups(), which is built on its first call, so it does not matter
    // which of the two tables is asked for first.
    static const std::vector<const char*> keys = [] {
        std::vector<const char*> k{"$schema", "id"};
        for (const Group& g : Groups())
            k.push_back(g.key);
        k.push_back("breakpoints");
        k.push_back("items");
        return k;
    }();
    return keys;
}

} // namespace

QByteArray WriteMenuJson(const CMenuSettings& settings, const CMenuJsonOptions& options)
{
    static const CMenuSettings fresh = NewMenuSettings();
    // A null pointer stands for the full form, so each test below starts with !defaults and
    // compares with the new menu only when it is set.
    const CMenuSettings* defaults = options.omitDefaults ? &fresh : nullptr;
    QByteArray text;
    CJsonWriter out(text);
    out.BeginObject();
    if (!options.schema.isEmpty()) {
        out.Key("$schema");
        out.String(options.schema);
    }
    if (!defaults || settings.id != fresh.id) {
        out.Key("id");
        out.Integer(settings.id);
    }
    for (const Group& group : Groups()) {
        // Collected before the group's key is written, so that a group without any changed field
        // can be left out whole. The pointers lead into the static table and stay valid.
        std::vector<const Field*> fields;
        for (const Field& f : group.fields) {
            if (!defaults || !SameValue(f, settings, fresh))
                fields.push_back(&f);
        }
        if (defaults && fields.empty())
            continue;
        out.Key(group.key);
        out.BeginObject();
        for (const Field* f : fields)
            WriteField(out, *f, settings);
        out.EndObject();
    }
    WriteBreakpoints(out, settings, defaults);
    if (!defaults || !(settings.menuItems == fresh.menuItems)) {
        out.Key("items");
        WriteMenuItemsJson(out, settings.menuItems, options.omitDefaults);
    }
    out.EndObject();
    text += '\n';
    return text;
}

bool ReadMenuJson(QByteArrayView text, CMenuSettings& settings, CJsonError& error)
{
    // An item is an object in an array, so the archive's nesting of items
    // takes twice as many levels of JSON, and the top object one more.
    CJsonInput in(text, 2 * CArchive::maxNestingDepth + 2);
    // Starting from a new menu is what gives left-out fields their values; nothing fills them in
    // afterwards.
    CMenuSettings read = NewMenuSettings();
    const std::vector<const char*>& keys = TopKeys();
    try {
        in.ReadObject(keys.data(), int(keys.size()), [&](int key) {
            if (key == schemaKey) {
                // The schema's address is read to move past it and then dropped, so it does not
                // survive reading and writing again.
                in.ReadText();
            } else if (key == idKey) {
                read.id = in.ReadInt32();
            } else if (key == breakpointsKey) {
                ReadBreakpoints(in, read);
            } else if (key == itemsKey) {
                ReadMenuItemsJson(in, read.menuItems);
            } else {
                // The keys handled above leave only the groups: "animation" is key 5, and 5 - 2
                // gives group 3.
                const Group& group = Groups()[std::size_t(key - firstGroupKey)];
                in.ReadObject(group.keys.data(), int(group.keys.size()),
                              [&](int field) { ReadField(in, group.fields[field], read); });
            }
        });
        // Called inside the try, so a fault raised after the closing brace is reported like one
        // within the object.
        in.Reader().Finish();
    } catch (const CJsonException& e) {
        error = e.error;
        return false;
    }
    // Reached only without a fault. The whole object is replaced, including fields that have no
    // JSON form.
    settings = std::move(read);
    return true;
}
