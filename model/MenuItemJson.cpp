/*
 * Turns a tree of menu items into a JSON array of objects and back. Both directions recurse
 * through the sub-items: the writer through WriteItem, the reader by calling itself one level
 * deeper. They share one table of key names, so a key renamed there changes for both. Reading
 * appends straight to the caller's array, so a failure part way leaves it partly filled.
 */
#include "model/MenuItemJson.h"

#include "model/JsonInput.h"
#include "model/JsonWriter.h"
#include "model/MenuItem.h"
#include "platform/Archive.h"

namespace {

// Positions in itemKeys, so the two must keep the same order: ReadObject hands its callback a
// position in that table, and the switch there matches it against these values.
enum ItemKey
{
    captionKey,
    linkKey,
    targetKey,
    titleKey,
    colorKey,
    reservedTextKey,
    itemsKey,
    itemKeyCount
};
const char* const itemKeys[itemKeyCount] = {"caption", "link",         "target", "title",
                                            "color",   "reservedText", "items"};

void WriteItem(CJsonWriter& out, const CMenuItem& item, bool omitDefaults)
{
    // Needed for the default color only; texts and sub-items start empty, so an emptiness test is
    // enough for them.
    static const CMenuItem fresh;
    out.BeginObject();
    const auto text = [&](ItemKey key, const QString& value) {
        if (!omitDefaults || !value.isEmpty()) {
            out.Key(itemKeys[key]);
            out.String(value);
        }
    };
    text(captionKey, item.text);
    text(linkKey, item.url);
    text(targetKey, item.target);
    text(titleKey, item.title);
    if (!omitDefaults || item.color != fresh.color) {
        out.Key(itemKeys[colorKey]);
        WriteColorJson(out, item.color);
    }
    text(reservedTextKey, item.reservedText);
    if (!omitDefaults || !item.subItems.IsEmpty()) {
        out.Key(itemKeys[itemsKey]);
        WriteMenuItemsJson(out, item.subItems, omitDefaults);
    }
    out.EndObject();
}

} // namespace

void WriteColorJson(CJsonWriter& out, COLORREF color)
{
    // Six hex digits cannot hold the high byte, so 0x01000000 goes out as the number 16777216 and
    // keeps its full value.
    if (color > 0xFFFFFF) {
        out.Integer(color);
        return;
    }
    static const char hex[] = "0123456789ABCDEF";
    char quoted[] = "\"#RRGGBB\"";
    // Red is the low byte: 0x000000FF gives 255, 0, 0 and so "#FF0000". Digits start at place 2,
    // after the quote and the hash sign.
    const unsigned channels[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    for (int i = 0; i < 3; ++i) {
        quoted[2 + 2 * i] = hex[channels[i] >> 4];
        quoted[3 + 2 * i] = hex[channels[i] & 0xF];
    }
    out.Raw(quoted);
}

void WriteMenuItemsJson(CJsonWriter& out, const CMenuItemArray& items, bool omitDefaults)
{
    out.BeginArray();
    for (const CMenuItem& item : items)
        WriteItem(out, item, omitDefaults);
    out.EndArray();
}

void ReadMenuItemsJson(CJsonInput& in, CMenuItemArray& items, int level)
{
    in.Expect(CJsonReader::arrayValue, "an array of items");
    CJsonReader& reader = in.Reader();
    reader.BeginArray();
    items.RemoveAll();
    for (int index = 0; reader.NextElement(); ++index) {
        CJsonInput::Step step(in, index);
        // Tested per element, so an empty array one level too deep still passes.
        if (level > CArchive::maxNestingDepth) {
            reader.Peek();
            in.Fail(reader.ValueOffset(),
                    QStringLiteral("items nested deeper than the archive allows (%1 levels)")
                        .arg(CArchive::maxNestingDepth));
        }
        // Valid for this pass only, since the next Add may move the items. The recursive call
        // below grows item.subItems, which is another array.
        CMenuItem& item = items[items.Add(CMenuItem())];
        in.ReadObject(itemKeys, itemKeyCount, [&](int key) {
            switch (key) {
            case captionKey:
                item.text = in.ReadText();
                break;
            case linkKey:
                item.url = in.ReadText();
                break;
            case targetKey:
                item.target = in.ReadText();
                break;
            case titleKey:
                item.title = in.ReadText();
                break;
            case colorKey:
                item.color = in.ReadColor();
                break;
            case reservedTextKey:
                item.reservedText = in.ReadText();
                break;
            case itemsKey:
                ReadMenuItemsJson(in, item.subItems, level + 1);
                break;
            }
        });
    }
}
