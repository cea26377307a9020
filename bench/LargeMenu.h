/*
 * Builds the same menu on every call by sizing each level in place and filling it in pre-order,
 * with one running serial number that determines every item's texts, link, target and colour.
 */
#pragma once

// The large menu the benchmarks measure with.
#include "model/MenuItem.h"

// 1,000 top-level items with 9 sub-items each, each of those with 10 of its
// own: 100,000 items on three levels.
inline CMenuItemArray LargeMenu()
{
    static const char16_t* const targets[] = {u"", u"_blank", u"_self", u"_top"};
    CMenuItemArray menu;
    int serial = 0;
    auto fill = [&serial](CMenuItem& item, const QString& section) {
        ++serial;
        item.text = QStringLiteral("%1 %2").arg(section).arg(serial);
        item.title = item.text;
        // Every seventh item links a local file: serial 7 gives photo-7.jpg, serial 8 a web page.
        item.url =
            serial % 7 == 0
                ? QStringLiteral("file://C:\\Sites\\assets\\images\\photo-%1.jpg").arg(serial)
                : QStringLiteral("https://www.example.com/%1/page-%2.html")
                      .arg(section.toLower())
                      .arg(serial);
        item.target = QString::fromUtf16(targets[serial % 4]);
        // The factor stays within 0 to 14, so each colour byte peaks at 0xE0 and never carries
        // into the next; serial 15 wraps to black.
        item.color = COLORREF(0x00101010u * (serial % 15));
    };
    menu.SetSize(1000);
    for (CMenuItem& top : menu) {
        fill(top, QStringLiteral("Products"));
        top.subItems.SetSize(9);
        for (CMenuItem& sub : top.subItems) {
            fill(sub, QStringLiteral("Category"));
            sub.subItems.SetSize(10);
            for (CMenuItem& leaf : sub.subItems)
                fill(leaf, QStringLiteral("Article"));
        }
    }
    return menu;
}
