/*
 * Copies, compares and archives one clipboard record together with its nested records. Each
 * operation handles the five texts itself and passes subItems to the array, which calls back here
 * for every element, so the whole tree is covered by recursion.
 */
#include "editor/MenuBarItem.h"

#include "platform/Archive.h"

CMenuBarItem& CMenuBarItem::operator=(const CMenuBarItem& other)
{
    if (this == &other)
        return *this;
    text = other.text;
    url = other.url;
    target = other.target;
    reservedText = other.reservedText;
    title = other.title;
    subItems = other.subItems;
    return *this;
}

bool operator==(const CMenuBarItem& a, const CMenuBarItem& b)
{
    return a.text == b.text && a.url == b.url && a.target == b.target &&
           a.reservedText == b.reservedText && a.title == b.title && a.subItems == b.subItems;
}

void CMenuBarItem::Serialize(CArchive& ar)
{
    // Nested records come from the clipboard, i.e. from any program: bound the
    // recursion like the project file's items.
    CArchive::Nesting level(ar);
    if (ar.IsStoring()) {
        ar.WriteString(text);
        ar.WriteString(url);
        ar.WriteString(target);
        ar.WriteString(reservedText);
        ar.WriteString(title);
    } else {
        // The strings must be read in the order they were written, as no names are stored with
        // them.
        text = ar.ReadString();
        url = ar.ReadString();
        target = ar.ReadString();
        reservedText = ar.ReadString();
        title = ar.ReadString();
    }
    subItems.Serialize(ar);
}
