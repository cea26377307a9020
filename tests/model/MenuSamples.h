#pragma once

// Menus the model's tests are built on: one whose every stored field differs
// from a new menu's, menus drawn at random (a seed each), and menus whose
// fields sit at the ends of their types.
#include "model/MenuSettings.h"
#include "platform/Archive.h"

#include <climits>
#include <random>

// An object whose every stored field differs from the defaults.
inline void MakeRich(CMenuSettings& o)
{
    o.id = 4711;
    o.menuItems.RemoveAll();
    for (int i = 0; i < 3; ++i) {
        CMenuItem item;
        item.text = QStringLiteral("Item %1 \u00e9").arg(i);
        item.url = QStringLiteral("http://example.com/%1").arg(i);
        item.target = QStringLiteral("_blank");
        item.reservedText = QStringLiteral("r%1").arg(i);
        item.title = item.text;
        item.color = COLORREF(0x00102030 * (i + 1));
        for (int j = 0; j < i; ++j) {
            CMenuItem sub;
            sub.text = QStringLiteral("Sub %1.%2").arg(i).arg(j);
            sub.subItems.Add(CMenuItem());
            item.subItems.Add(sub);
        }
        o.menuItems.Add(item);
    }
    o.style.fontName = QStringLiteral("DejaVu Sans");
    o.style.fontSize = 14;
    o.style.alignment = 7; // outside the listed values: kept as it is
    o.style.fontStyle = 3;
    o.style.textColor = 0x00010203;
    o.style.textHoverColor = 0x00040506;
    o.style.reservedColor1 = 0x00070809;
    o.style.reservedColor2 = 0x000A0B0C;
    o.reservedFlag1 = 0;
    o.style.duration = 9999;
    o.style.easing = 14;
    o.reservedFlag2 = -3;
    o.style.iconSize = 48;
    o.style.iconColor = 0x00111111;
    o.style.backgroundColor = 0x00222222;
    o.style.iconHoverColor = 0x00333333;
    o.style.backgroundHoverColor = 0x00444444;
    o.reservedValue2 = 12345;
    o.style.startAngle = 360;
    o.style.triggerText = QStringLiteral("+");
    o.style.startScale = QStringLiteral("0.25");
    o.style.extraOffset = -999;
    o.style.endScale = QStringLiteral("1.5");
    o.style.shape = 2;
    o.breakpointData.insert(QStringLiteral("0"), QStringLiteral("12"));
    o.breakpointData.insert(QStringLiteral("768"), QStringLiteral("14|x"));
}

// A text of up to `maxLength` code units drawn from what breaks writers:
// quotes, backslashes, control characters, characters outside the 8-bit
// range and the BMP, and unpaired surrogates of both kinds.
inline QString RandomText(std::mt19937& random, int maxLength)
{
    static const char16_t pool[] = {u'a',   u'Z',   u'0',   u' ',   u'"',   u'\\',  u'/',
                                    u'\n',  u'\r',  u'\t',  0x0001, 0x001F, 0x007F, 0x00E9,
                                    0x2028, 0x20AC, 0xFFFF, 0xFEFF, 0xD800, 0xDBFF, 0xDC00,
                                    0xDFFF, u'#',   u'|',   u'-'};
    QString text;
    const int length = int(random() % unsigned(maxLength + 1));
    for (int i = 0; i < length; ++i) {
        if (random() % 8 == 0) {
            // A well-formed pair: U+1F600.
            text += QChar(0xD83D);
            text += QChar(0xDE00);
        } else {
            text += QChar(pool[random() % std::size(pool)]);
        }
    }
    return text;
}

inline int RandomInt(std::mt19937& random)
{
    switch (random() % 4) {
    case 0:
        return INT_MIN;
    case 1:
        return INT_MAX;
    case 2:
        return int(random() % 2000) - 1000;
    default:
        return int(random());
    }
}

inline COLORREF RandomColor(std::mt19937& random)
{
    // Mostly what the editor makes, sometimes with the unused high byte set.
    return random() % 5 == 0 ? COLORREF(random()) : COLORREF(random() & 0xFFFFFF);
}

inline CMenuItem RandomItem(std::mt19937& random)
{
    CMenuItem item;
    item.text = RandomText(random, 12);
    item.url = RandomText(random, 20);
    item.target = RandomText(random, 4);
    item.reservedText = RandomText(random, 3);
    item.title = RandomText(random, 12);
    item.color = RandomColor(random);
    return item;
}

// A new menu with every stored field drawn at random, and an irregular tree
// of up to 60 items.
inline CMenuSettings RandomMenu(unsigned seed)
{
    std::mt19937 random(seed);
    CMenuSettings o = NewMenuSettings();
    o.id = RandomInt(random);
    o.menuItems.RemoveAll();
    const int count = int(random() % 61);
    for (int i = 0; i < count; ++i) {
        // Any list of the tree so far may take the next item.
        std::vector<CMenuItemArray*> lists{&o.menuItems};
        for (std::size_t at = 0; at < lists.size(); ++at) {
            for (CMenuItem& item : *lists[at])
                lists.push_back(&item.subItems);
        }
        lists[random() % lists.size()]->Add(RandomItem(random));
    }
    CMenuStyle& s = o.style;
    for (int* field : {&s.fontSize, &s.alignment, &s.fontStyle, &s.duration, &s.easing, &s.iconSize,
                       &s.extraOffset, &s.shape, &s.startAngle, &o.reservedFlag1, &o.reservedFlag2,
                       &o.reservedValue2}) {
        // Half of them stay as a new menu has them, as in a real file.
        if (random() % 2)
            *field = random() % 2 ? RandomInt(random) : int(random() % 16) - 1;
    }
    for (COLORREF* field :
         {&s.textColor, &s.reservedColor1, &s.textHoverColor, &s.reservedColor2, &s.iconColor,
          &s.backgroundColor, &s.iconHoverColor, &s.backgroundHoverColor}) {
        if (random() % 2)
            *field = RandomColor(random);
    }
    for (QString* field : {&s.fontName, &s.triggerText, &s.endScale, &s.startScale}) {
        if (random() % 2)
            *field = RandomText(random, 10);
    }
    const int entries = int(random() % 6);
    for (int i = 0; i < entries; ++i) {
        static const char16_t* const values[] = {u"12",  u"-1", u"16|x",       u"auto", u" 18",
                                                 u"007", u"+3", u"2147483648", u""};
        const QString key =
            random() % 3 ? QString::number(RandomInt(random)) : RandomText(random, 5);
        const QString value = random() % 3
                                  ? QString::fromUtf16(values[random() % std::size(values)])
                                  : RandomText(random, 6);
        o.breakpointData.insert(key, value);
    }
    return o;
}

// Every field at an end of its type: the smallest integers, the largest
// colors, texts of 70,000 units (the archive's longest length form), and
// items as deep as the archive nests them.
inline CMenuSettings ExtremeMenu(bool largest)
{
    CMenuSettings o = NewMenuSettings();
    const int value = largest ? INT_MAX : INT_MIN;
    CMenuStyle& s = o.style;
    o.id = value;
    for (int* field : {&s.fontSize, &s.alignment, &s.fontStyle, &s.duration, &s.easing, &s.iconSize,
                       &s.extraOffset, &s.shape, &s.startAngle, &o.reservedFlag1, &o.reservedFlag2,
                       &o.reservedValue2})
        *field = value;
    for (COLORREF* field :
         {&s.textColor, &s.reservedColor1, &s.textHoverColor, &s.reservedColor2, &s.iconColor,
          &s.backgroundColor, &s.iconHoverColor, &s.backgroundHoverColor})
        *field = largest ? 0xFFFFFFFFu : 0u;
    const QString longText(70000, largest ? QChar(0xDBFF) : QChar(u'w'));
    s.fontName = longText;
    s.triggerText = largest ? QString() : longText;
    o.menuItems.RemoveAll();
    CMenuItemArray* level = &o.menuItems;
    for (int i = 0; i < CArchive::maxNestingDepth; ++i) {
        CMenuItem item;
        item.color = largest ? 0xFFFFFFFFu : 0u;
        item.text = largest ? longText : QString();
        level = &(*level)[level->Add(item)].subItems;
        if (largest)
            break; // one long item; the smallest menu is the deepest
    }
    o.breakpointData.insert(QString::number(value), QString::number(value));
    o.breakpointData.insert(longText, QString());
    return o;
}
