// The menu's JSON form: the text people read, the exact round trip to the
// archive bytes over random and extreme menus, what may be left out, and one
// line naming where and what for every text that is not a menu.
#include "model/MenuJson.h"
#include "model/JsonReader.h"
#include "tests/model/MenuSamples.h"
#include "tests/model/SettingsBytes.h"
#include "tests/site/QtPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The expected texts below repeat this address literally, so a change here has to be made there
// too.
const QString schema = QStringLiteral("file:///usr/share/orvalle/menu.schema.json");

// The bytes an object stores once the module has loaded it.
QByteArray Canonical(const QByteArray& bytes)
{
    // Loading and storing again turns any accepted encoding, such as 8-bit strings, into the one
    // the store writes. Only that form can be compared byte for byte with what an import produces.
    CMenuSettings object = NewMenuSettings();
    EXPECT_EQ(LoadObject(object, bytes), 0);
    return StoreObject(object);
}

// With `omitDefaults` the text leaves out what equals a new menu's values; without it every
// setting is written. The tests need both forms, since only the short one depends on the reader to
// fill the gaps.
QByteArray Export(const QByteArray& bytes, bool omitDefaults = false)
{
    return MenuJsonFromObjectBytes(bytes, CMenuJsonOptions{omitDefaults, schema});
}

// The bytes the text imports to, or the message of its fault.
QByteArray Import(const QByteArray& text, QString* message = nullptr)
{
    QByteArray bytes;
    CJsonError error;
    // Without a `message` to fill, a fault fails the running test. With one, the fault is an
    // expected outcome and is only handed back. In both cases the empty array marks the failure,
    // because a successful import gives a whole object's bytes.
    if (!ObjectBytesFromMenuJson(text, bytes, error)) {
        if (message)
            *message = error.Format(QStringLiteral("menu.json"));
        else
            ADD_FAILURE() << qPrintable(error.Format(QStringLiteral("menu.json")));
        return {};
    }
    return bytes;
}

QString ImportError(const QByteArray& text)
{
    QString message;
    // A text that is accepted by mistake gives "(imported)", which equals none of the expected
    // messages, so the comparison in the calling test fails under the name of its case.
    if (!Import(text, &message).isEmpty())
        return QStringLiteral("(imported)");
    return message;
}

// Takes any bytes the archive can load; `what` names the sample in a failure. The UTF-8 check in
// the loop works because fromUtf8 puts U+FFFD in place of invalid bytes, so a sample that carries
// that character unescaped would fail too.
void ExpectRoundTrip(const QByteArray& stored, const std::string& what)
{
    const QByteArray bytes = Canonical(stored);
    // Both forms are held to the same bytes, so a default that the writer omits and the reader
    // fills in differently shows up in the second pass.
    for (bool omitDefaults : {false, true}) {
        const QByteArray text = Export(bytes, omitDefaults);
        EXPECT_EQ(Import(text), bytes) << what << (omitDefaults ? ", short" : ", full") << "\n"
                                       << text.left(2000).toStdString();
        // What JSON cannot carry as UTF-8 is escaped; the rest is valid UTF-8.
        EXPECT_FALSE(QString::fromUtf8(text).contains(QChar::ReplacementCharacter)) << what;
    }
}

TEST(MenuJson, NewMenuReadsAsThePropertySheetShowsIt)
{
    CMenuSettings menu = NewMenuSettings();
    const QByteArray text = Export(StoreObject(menu));
    // The whole prefix is compared as text, which fixes key order, names and indentation along
    // with the values. The same stored -1 reads "auto" as the menu's font size but stays a number
    // under "breakpoints", where the key is a breakpoint and the value its stored size.
    const QByteArray expected = R"({
  "$schema": "file:///usr/share/orvalle/menu.schema.json",
  "id": 0,
  "general": {
    "iconSize": 32,
    "startAngle": 200,
    "alignment": "right",
    "startScale": "0.5",
    "extraOffset": 0,
    "endScale": "1.0"
  },
  "mainButton": {
    "backgroundColor": "#424242",
    "backgroundHoverColor": "#424242",
    "iconColor": "#FFFFFF",
    "iconHoverColor": "#FFFFFF",
    "text": "=",
    "shape": "circle"
  },
  "menuItems": {
    "font": "Arial",
    "size": "auto",
    "style": "normal",
    "textColor": "#FFFFFF",
    "textHoverColor": "#000000"
  },
  "animation": {
    "easing": "cubic-bezier 1",
    "duration": 500
  },
  "reserved": {
    "color1": "#424242",
    "color2": "#A9A9A9",
    "flag1": 1,
    "flag2": 1,
    "value2": 0
  },
  "breakpoints": {
    "-1": -1
  },
  "items": [
    {
      "caption": "Email",
      "link": "",
      "target": "",
      "title": "",
      "color": "#C0C0C0",
      "reservedText": "",
      "items": []
    },
)";
    // The expected text ends after the first of the five items, so only that much is compared; the
    // import further down covers the rest.
    EXPECT_EQ(text.left(expected.size()), expected);
    // The short form of a new menu is empty but for the schema, and both
    // forms read back to the new object's 350 bytes.
    EXPECT_EQ(Export(StoreObject(menu), true),
              "{\n  \"$schema\": \"file:///usr/share/orvalle/menu.schema.json\"\n}\n");
    EXPECT_EQ(Import(text), StoreObject(menu));
    EXPECT_EQ(Import("{}"), StoreObject(menu));
    EXPECT_EQ(Import("{}").size(), 350);
}

TEST(MenuJson, ValuesOutsideTheListsAndTextsJsonCannotHoldSurvive)
{
    CMenuSettings menu = NewMenuSettings();
    // Neither 7 nor -1 has a name in its list, so both have to go out as plain numbers and come
    // back from them.
    menu.style.alignment = 7;
    menu.style.easing = -1;
    menu.style.fontSize = 14;
    // #RRGGBB has no room for the high byte, so this color is written as the number 4278190335.
    // The next one has a zero high byte and becomes "#12ABEF".
    menu.style.textColor = 0xFF0000FF; // the unused high byte set
    menu.style.iconColor = RGB(0x12, 0xAB, 0xEF);
    // Mixes lone and paired surrogates. U+D800 is followed by U+0001 and so has no partner: it is
    // written as an escape. U+D83D and U+DE00 form a pair and become the four bytes F0 9F 98 80.
    // The final U+DC00 is alone again and is escaped.
    menu.menuItems[0].text = QStringLiteral("a\"b\\c\n") + QChar(0xD800) + QChar(0x01) +
                             QChar(0xD83D) + QChar(0xDE00) + QChar(0xDC00);
    // "14|x" is no plain number and stays a JSON string, while "12" below is written as the number
    // 12 and must come back as the text "12". The map sorts its keys as strings, so "2" comes
    // before "768" and is the one followed by a comma.
    menu.breakpointData.insert(QStringLiteral("768"), QStringLiteral("14|x"));
    menu.breakpointData.insert(QStringLiteral("2"), QStringLiteral("12"));
    const QByteArray bytes = StoreObject(menu);
    const QByteArray text = Export(bytes);
    // A comma at the end of a fragment marks where the value stops: "7," would not match 70 or
    // 7.5.
    for (const char* part :
         {"\"alignment\": 7,", "\"easing\": -1,", "\"size\": 14,", "\"textColor\": 4278190335,",
          "\"iconColor\": \"#12ABEF\",",
          "\"caption\": \"a\\\"b\\\\c\\n\\uD800\\u0001\xF0\x9F\x98\x80\\uDC00\",", "\"2\": 12,",
          "\"768\": \"14|x\""})
        EXPECT_TRUE(text.contains(part)) << part << "\n" << text.toStdString();
    EXPECT_EQ(Import(text), bytes);
}

// The property: every object the module can load, in both forms, reads
// back to exactly the bytes it stores.
TEST(MenuJson, EveryLoadableObjectRoundTripsToTheSameBytes)
{
    // Each seed is exported and imported in both forms, 600 round trips in all. The seed is part
    // of the failure text, so the failing menu can be picked out.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CMenuSettings menu = RandomMenu(seed);
        ExpectRoundTrip(StoreObject(menu), "random menu " + std::to_string(seed));
    }
    for (bool largest : {false, true}) {
        CMenuSettings menu = ExtremeMenu(largest);
        ExpectRoundTrip(StoreObject(menu), largest ? "largest values" : "smallest values");
    }
    CMenuSettings rich = NewMenuSettings();
    MakeRich(rich);
    ExpectRoundTrip(StoreObject(rich), "rich menu");
    // The short form cannot simply drop an empty item list, because a missing "items" reads as a
    // new menu's five. This sample fails if it does.
    CMenuSettings empty = NewMenuSettings();
    empty.menuItems.RemoveAll();
    ExpectRoundTrip(StoreObject(empty), "empty menu");

    // The archive seeds: other versions, 8-bit strings, long captions.
    const QDir seeds(QStringLiteral(ORVALLE_SOURCE_DIR "/fuzz/corpus/archive"));
    const QStringList files = seeds.entryList({QStringLiteral("*.orv")}, QDir::Files);
    // If the directory were missing or empty, the loop below would run zero times and the test
    // would pass without reading a seed.
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        ExpectRoundTrip(file.readAll(), name.toStdString());
    }
}

TEST(MenuJson, LeftOutSettingsTakeANewMenusValues)
{
    // A hand-written menu: two items, one nested, a breakpoint size.
    const QByteArray text = R"({
  "general": {"alignment": "center", "startScale": "0.8"},
  "mainButton": {"backgroundColor": "#336699"},
  "breakpoints": {"768": 18},
  "items": [
    {"caption": "Home", "link": "index.html", "color": "#a0b0c0"},
    {"caption": "Docs", "items": [{"caption": "Intro", "link": "docs/intro.html"}]}
  ]
})";
    // Starts from a new menu and changes only what the text names, so each setting left out is
    // compared with its default.
    CMenuSettings expected = NewMenuSettings();
    // "center" is stored as 1, its place in the list left, center, right, none when counted from
    // 0.
    expected.style.alignment = 1;
    expected.style.startScale = QStringLiteral("0.8");
    expected.style.backgroundColor = RGB(0x33, 0x66, 0x99);
    // The JSON number 18 is stored as the text "18". The new menu's "-1" entry is still in the
    // expected map: naming one breakpoint adds to the defaults and does not replace them.
    expected.breakpointData.insert(QStringLiteral("768"), QStringLiteral("18"));
    // Item lists behave the other way round: a list in the text replaces the five default items.
    expected.menuItems.RemoveAll();
    CMenuItem home;
    home.text = QStringLiteral("Home");
    home.url = QStringLiteral("index.html");
    home.color = RGB(0xA0, 0xB0, 0xC0);
    expected.menuItems.Add(home);
    // The text gives this item no color, so it keeps that of a default CMenuItem, 0x000000FF, and
    // not the #C0C0C0 of a new menu's first item.
    CMenuItem docs;
    docs.text = QStringLiteral("Docs");
    CMenuItem intro;
    intro.text = QStringLiteral("Intro");
    intro.url = QStringLiteral("docs/intro.html");
    docs.subItems.Add(intro);
    expected.menuItems.Add(docs);

    // Default-constructed on purpose of the check: ReadMenuJson has to supply the new menu's
    // values itself, with no help from NewMenuSettings here.
    CMenuSettings read;
    CJsonError error;
    ASSERT_TRUE(ReadMenuJson(text, read, error)) << qPrintable(error.Format(u"menu.json"_qs));
    // Comparing stored bytes covers all that the archive keeps, including fields the text never
    // mentions.
    EXPECT_EQ(StoreObject(read), StoreObject(expected));
    // Items left out are a new menu's five; an empty list is none.
    EXPECT_EQ(Import(R"({"id": 3})").mid(8, 2), QByteArray::fromHex("0500"));
    // Bytes 8 and 9 of the object are the item count, low byte first: 0500 above is five items,
    // 0000 is none.
    EXPECT_EQ(Import(R"({"items": []})").mid(8, 2), QByteArray::fromHex("0000"));
}

TEST(MenuJson, NumbersAreReadExactly)
{
    // The exponent is applied to the decimal digits without rounding. 12345678900000000000e-10
    // drops ten zeros and gives 1234567890, although the digits alone exceed a signed 64-bit
    // integer. With 12345678901234567890e-10 a fraction remains, so it is no integer. 1e400, too
    // large for a double, is still reported as out of range with its original spelling.
    const struct
    {
        const char* json;
        const char* outcome; // the id stored, or the message
    } cases[] = {
        {"1e3", "1000"},
        {"2.50e1", "25"},
        {"-0", "0"},
        {"-2147483648", "-2147483648"},
        {"12345678900000000000e-10", "1234567890"},
        {"12345678901234567890e-10", "menu.json:1: id: 12345678901234567890e-10 is not an integer"},
        {"1.5", "menu.json:1: id: 1.5 is not an integer"},
        {"1e-1", "menu.json:1: id: 1e-1 is not an integer"},
        {"2147483648", "menu.json:1: id: 2147483648 is out of range (-2147483648 to 2147483647)"},
        {"1e400", "menu.json:1: id: 1e400 is out of range (-2147483648 to 2147483647)"},
        {"01", "menu.json:1:8: invalid number"},
        {"1.", "menu.json:1:8: invalid number"},
        {"-", "menu.json:1:8: invalid number"},
        {"+1", "menu.json:1:8: expected a value"},
    };
    for (const auto& c : cases) {
        // The text before the number is seven characters long, which is why the grammar faults
        // above are placed at column 8.
        const QByteArray text = QByteArray("{\"id\": ") + c.json + "}";
        QString message;
        const QByteArray bytes = Import(text, &message);
        // The same `outcome` field serves both kinds of case: a refused number is compared by its
        // message, an accepted one by its id. A wrong acceptance still fails, since no id prints
        // like a message.
        if (bytes.isEmpty()) {
            EXPECT_EQ(message, QString::fromUtf8(c.outcome)) << c.json;
            continue;
        }
        CMenuSettings read = NewMenuSettings();
        // The id is taken from the imported bytes through the archive, so the check covers what is
        // really stored.
        LoadObject(read, bytes);
        EXPECT_EQ(QString::number(read.id), QString::fromUtf8(c.outcome)) << c.json;
    }
}

// A text that is not a menu: one line with the place (line and column for
// the grammar, line and path for a value) and what is wrong.
TEST(MenuJson, EveryFaultIsOneLineNamingWhereAndWhat)
{
    // Columns count characters, not bytes: with two accented letters of two bytes each, the stray
    // x is at column 29, not 31. A text that ends too early is placed one past its last character,
    // so 11 characters give column 12. Strings differ by fault: a raw line break is reported where
    // it stands, but a string still open at the end of the text is reported at its opening quote.
    const struct
    {
        const char* name;
        // Becomes a QByteArray through its C string, so a case ends at its first zero byte and
        // cannot contain one.
        const char* text;
        // Long values are shortened: the 42-character color in the last case appears as its first
        // 40 characters and an ellipsis. Keys and values from the text are quoted in their escaped
        // form.
        const char* message;
    } cases[] = {
        {"missing comma", "{\n  \"id\": 1\n  \"general\": {}\n}",
         "menu.json:3:3: expected ',' or '}'"},
        {"missing comma in an array", "{\"items\": [{} {}]}",
         "menu.json:1:15: expected ',' or ']'"},
        {"columns count characters", "{\"items\": [{\"caption\": \"\xC3\xA9\xC3\xA9\" x}]}",
         "menu.json:1:29: expected ',' or '}'"},
        {"missing colon", "{\"id\" 1}", "menu.json:1:7: expected ':'"},
        {"trailing comma", "{\"id\": 1,}", "menu.json:1:10: expected a key in double quotes"},
        {"key without quotes", "{id: 1}", "menu.json:1:2: expected a key in double quotes or '}'"},
        {"empty text", "", "menu.json:1:1: unexpected end of the text, expected a value"},
        {"cut short", "{\"items\": [",
         "menu.json:1:12: unexpected end of the text, expected a value"},
        {"line break in a string", "{\"font\n\": 1}", "menu.json:1:7: unterminated string"},
        {"unterminated string", "{\"font", "menu.json:1:2: unterminated string"},
        {"control character", "{\"id\x01\": 1}",
         "menu.json:1:5: control character in a string (write it as an escape)"},
        {"invalid escape", "{\"\\x\": 1}", "menu.json:1:3: invalid escape \\x"},
        {"short unicode escape", "{\"\\u12\": 1}",
         "menu.json:1:3: \\u needs four hexadecimal digits"},
        {"invalid UTF-8", "{\"items\": [{\"caption\": \"\xC0\xAF\"}]}",
         "menu.json:1:25: invalid UTF-8"},
        {"UTF-8 surrogate", "{\"items\": [{\"caption\": \"\xED\xA0\x80\"}]}",
         "menu.json:1:25: invalid UTF-8"},
        {"text after the menu", "{} {}", "menu.json:1:4: text after the end of the menu"},
        {"bad literal", "{\"id\": nul}", "menu.json:1:8: expected a value"},
        {"not an object", "[1]", "menu.json:1: expected an object, not an array"},
        {"bad color", "{\n\"items\": [\n{},\n{},\n{\"color\": \"#GGG\"}]}",
         "menu.json:5: items[2].color: \"#GGG\" is not a color (#RRGGBB)"},
        {"color of the wrong type", "{\"mainButton\": {\"iconColor\": true}}",
         "menu.json:1: mainButton.iconColor: expected a color (\"#RRGGBB\"), not a boolean"},
        {"color out of range", "{\"mainButton\": {\"iconColor\": 4294967296}}",
         "menu.json:1: mainButton.iconColor: 4294967296 is out of range (0 to 4294967295)"},
        {"unknown key", "{\"general\": {\"iconsize\": 3}}",
         "menu.json:1: general: unknown key \"iconsize\" (expected iconSize, startAngle, "
         "alignment, startScale, extraOffset or endScale)"},
        {"unknown top key", "{\n\n\"itemz\": []}",
         "menu.json:3: unknown key \"itemz\" (expected $schema, id, general, mainButton, "
         "menuItems, animation, reserved, breakpoints or items)"},
        {"unknown key escaped", "{\"items\": [{\"cap\\ntion\\uD800\": \"\"}]}",
         "menu.json:1: items[0]: unknown key \"cap\\ntion\\uD800\" (expected caption, link, "
         "target, title, color, reservedText or items)"},
        {"repeated key", "{\"id\": 1, \"id\": 2}", "menu.json:1: the key \"id\" appears twice"},
        {"wrong type", "{\"general\": {\"iconSize\": \"32\"}}",
         "menu.json:1: general.iconSize: expected an integer, not a string"},
        {"text of the wrong type", "{\"items\": [{\"caption\": 5}]}",
         "menu.json:1: items[0].caption: expected a string, not a number"},
        {"group of the wrong type", "{\"animation\": []}",
         "menu.json:1: animation: expected an object, not an array"},
        {"items of the wrong type", "{\"items\": {}}",
         "menu.json:1: items: expected an array of items, not an object"},
        {"unknown name", "{\"general\": {\"alignment\": \"middle\"}}",
         "menu.json:1: general.alignment: \"middle\" is not one of \"left\", \"center\", "
         "\"right\" or \"none\""},
        {"font size", "{\"menuItems\": {\"size\": \"big\"}}",
         "menu.json:1: menuItems.size: \"big\" is not a font size (points, or \"auto\")"},
        {"breakpoint value", "{\"breakpoints\": {\"2\": [14]}}",
         "menu.json:1: breakpoints[\"2\"]: expected a font size (a number or a text), not an "
         "array"},
        {"repeated breakpoint", "{\"breakpoints\": {\"2\": 14, \"2\": 15}}",
         "menu.json:1: breakpoints: the key \"2\" appears twice"},
        {"long value cut",
         "{\"items\": [{\"color\": \"#0123456789012345678901234567890123456789x\"}]}",
         "menu.json:1: items[0].color: \"#012345678901234567890123456789012345678\xE2\x80\xA6\" "
         "is not a color (#RRGGBB)"},
    };
    for (const auto& c : cases) {
        const QString message = ImportError(c.text);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
        // The case with a line break inside an unknown key is the one that matters here: quoted
        // raw, that key would split the message in two.
        EXPECT_FALSE(message.contains(u'\n')) << c.name;
    }
}

// Nesting: as deep as the archive stores is read; one level more is named
// with its path shortened, and a text nested far deeper stops at the same
// place instead of running out of stack.
TEST(MenuJson, ItemsNestDeepAsTheArchiveAllows)
{
    // Builds `levels` items, each the only child of the one before, with an empty list in the
    // innermost. One level gives {"items": [{"items": []}]}.
    const auto nested = [](int levels) {
        QByteArray text = "{\"items\": ";
        for (int i = 0; i < levels; ++i)
            text += "[{\"items\": ";
        text += "[]";
        for (int i = 0; i < levels; ++i)
            text += "}]";
        return text + "}";
    };
    const QByteArray deepest = Import(nested(CArchive::maxNestingDepth));
    // Import has already reported a fault by now; stopping here keeps the load below from running
    // on an empty array.
    ASSERT_FALSE(deepest.isEmpty());
    CMenuSettings read = NewMenuSettings();
    EXPECT_EQ(LoadObject(read, deepest), 0);

    // Each level adds two parts to the path, the key and the index. At 1001 levels that makes 2002
    // parts; the four levels shown use eight, which leaves the 1994 counted in the middle.
    const QString expected = QStringLiteral(
        "menu.json:1: items[0].items[0].\u2026(1994 more)\u2026.items[0].items[0]: items "
        "nested deeper than the archive allows (1000 levels)");
    EXPECT_EQ(ImportError(nested(CArchive::maxNestingDepth + 1)), expected);
    // The message is the same as for 1001 levels because reading stops at the first item beyond
    // the limit, whatever follows it.
    EXPECT_EQ(ImportError(nested(100000)), expected);
    // Other values nested without end stop at the reader's own bound.
    EXPECT_EQ(ImportError("{\"general\": " + QByteArray(100000, '[')),
              QStringLiteral("menu.json:1: general: expected an object, not an array"));
}

TEST(MenuJson, ReadsByteOrderMarkEscapedPairsAndBlank)
{
    const QByteArray text =
        "\xEF\xBB\xBF \r\n\t{\"items\": [{\"caption\": \"\\uD83D\\uDE00\\/\"}]}\n";
    CMenuSettings read;
    CJsonError error;
    ASSERT_TRUE(ReadMenuJson(text, read, error)) << qPrintable(error.Format(u"m"_qs));
    // Both escapes together give the one character with the bytes F0 9F 98 80, followed by the
    // slash.
    EXPECT_EQ(read.menuItems[0].text, QString::fromUtf8("\xF0\x9F\x98\x80/"));
}

} // namespace
