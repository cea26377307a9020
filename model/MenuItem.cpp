#include "model/MenuItem.h"

#include "platform/Archive.h"

CMenuItem& CMenuItem::operator=(const CMenuItem& other)
{
    if (this == &other)
        return *this;
    text = other.text;
    url = other.url;
    target = other.target;
    reservedText = other.reservedText;
    title = other.title;
    color = other.color;
    subItems = other.subItems;
    return *this;
}

bool operator==(const CMenuItem& a, const CMenuItem& b)
{
    return a.text == b.text && a.url == b.url && a.target == b.target &&
           a.reservedText == b.reservedText && a.title == b.title && a.color == b.color &&
           a.subItems == b.subItems;
}

void CMenuItem::Serialize(CArchive& ar)
{
    CArchive::Nesting level(ar);
    if (ar.IsStoring()) {
        ar.WriteString(text);
        ar.WriteString(url);
        ar.WriteString(target);
        ar.WriteString(reservedText);
        ar.WriteString(title);
        ar.WriteUInt(color);
    } else {
        text = ar.ReadString();
        url = ar.ReadString();
        target = ar.ReadString();
        reservedText = ar.ReadString();
        title = ar.ReadString();
        color = ar.ReadUInt();
    }
    subItems.Serialize(ar);
}
