// A module built against the old interface shape. Every operation answers
// with something that names it and shows its arguments and the object's
// state, so a host that calls the wrong slot, passes arguments in the wrong
// place or loses state between calls gives different output.
#include "tests/module/oldlayout/OldTessalyExtension.h"

#include <QColor>
#include <QPainter>

#include <new>

// The extern "C" part keeps the exported names unmangled and default visibility leaves them in the
// dynamic symbol table, so a host can look each one up by its plain name.
#define OLD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Null becomes the visible word "(null)", so a null argument and an empty one give different
// output. The setters store their text through here, so the getters show that word later too. The
// text must end in a zero unit, because no length is passed.
QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QStringLiteral("(null)");
}

QString Rect(const RECT& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// Stores at most maxLength - 1 units plus a closing zero, and returns the smaller of maxLength and
// the text's length. For "Old", a maxLength of 4 stores all three letters and returns 3; a
// maxLength of 2 stores "O" and returns 2.
unsigned CopyToBuffer(const char16_t* text, char16_t* buffer, unsigned maxLength)
{
    unsigned length = 0;
    while (text[length])
        ++length;
    // Has to come before the subtraction below: maxLength is unsigned, so 0 - 1 would wrap to a
    // huge count. With a null buffer nothing is written and only the capped length is reported.
    if (maxLength == 0 || !buffer)
        return maxLength < length ? maxLength : length;
    const unsigned copied = length < maxLength - 1 ? length : maxLength - 1;
    for (unsigned i = 0; i < copied; ++i)
        buffer[i] = text[i];
    buffer[copied] = 0;
    return maxLength < length ? maxLength : length;
}

} // namespace

CTessalyExtension::CTessalyExtension() = default;
CTessalyExtension::~CTessalyExtension() = default;

int CTessalyExtension::GetVersion()
{
    return 10;
}

void CTessalyExtension::Draw(QPainter* painter, const RECT* bounds)
{
    // Only the size of bounds counts, not its position: 10,20,110,70 fills 100 by 50 at the
    // painter's origin.
    if (painter && bounds)
        painter->fillRect(0, 0, bounds->right - bounds->left, bounds->bottom - bounds->top,
                          QColor(0x12, 0x34, 0x56));
}

void CTessalyExtension::Properties(QWidget*) {}

QString CTessalyExtension::GetHtml(const char16_t* argument)
{
    return QStringLiteral("GetHtml %1 id %2").arg(Text(argument)).arg(id);
}

QString CTessalyExtension::GetHeaderHtml()
{
    return QStringLiteral("GetHeaderHtml");
}

// Records both arguments as one entry in links, so GetURLCount grows by one and GetURL can show
// the call. The 6 is this function's slot number in the header; GetAssetCount, IncludePngFix,
// GetDisplayMode and UseDIV answer with theirs in the same way.
int CTessalyExtension::CopyFiles(const char16_t* folder, const char16_t* second)
{
    links.append(Text(folder) + u'+' + Text(second));
    return 6;
}

void CTessalyExtension::Move(const RECT* bounds)
{
    if (bounds)
        rect = *bounds;
}

void CTessalyExtension::Serialize(CArchive& ar)
{
    // Both branches must handle an integer first and a string second. Loading does not turn the
    // string back into rect; it goes into links, where GetURL shows what was read.
    if (ar.IsStoring()) {
        ar.WriteInt(id);
        ar.WriteString(Rect(rect));
    } else {
        id = ar.ReadInt();
        links.append(ar.ReadString());
    }
}

int CTessalyExtension::GetAssetCount()
{
    return 9;
}

void CTessalyExtension::GetMinimumSize(int& width, int& height)
{
    // Both values are read as well as written, and the different endings reveal a swap: 3 and 4
    // come back as 31 and 42.
    width = width * 10 + 1;
    height = height * 10 + 2;
}

QString CTessalyExtension::GetBkColor()
{
    return QStringLiteral("GetBkColor");
}

QString CTessalyExtension::GetStartofPageHTML()
{
    return QStringLiteral("GetStartofPageHTML");
}

QString CTessalyExtension::GetUniqueName()
{
    return QStringLiteral("GetUniqueName ") + uniqueName;
}

void CTessalyExtension::SetUniqueName(const char16_t* name)
{
    uniqueName = Text(name);
}

void CTessalyExtension::SetSiteStructure(const char16_t* text)
{
    siteText = Text(text);
}

void CTessalyExtension::SetID(int value)
{
    id = value;
}

int CTessalyExtension::IncludePngFix()
{
    return 17;
}

int CTessalyExtension::GetURLCount()
{
    return int(links.size());
}

QString CTessalyExtension::GetURL(int index)
{
    // value() gives an empty string for an index outside the list, so such a call still answers
    // with the name and index.
    return QStringLiteral("GetURL %1 ").arg(index) + links.value(index);
}

void CTessalyExtension::SetURL(int index, const char16_t* url)
{
    // Fills the gap with empty entries: index 2 on an empty list leaves three, the last one set. A
    // negative index adds nothing and is not stored.
    while (links.size() <= index)
        links.append(QString());
    if (index >= 0)
        links[index] = Text(url);
}

QString CTessalyExtension::GetBkImage()
{
    return QStringLiteral("GetBkImage");
}

int CTessalyExtension::GetDisplayMode()
{
    return 22;
}

QString CTessalyExtension::GetAssetFileName(int index)
{
    return QStringLiteral("GetAssetFileName %1 ").arg(index) + assetName;
}

void CTessalyExtension::SetAssetFileName(int index, const char16_t* name)
{
    // There is one stored name for all indexes, with the index kept in its text. After a call with
    // 3 and "a", GetAssetFileName(5) answers "GetAssetFileName 5 3=a".
    assetName = QString::number(index) + u'=' + Text(name);
}

QString CTessalyExtension::GetDocumentReadyScript()
{
    return QStringLiteral("GetDocumentReadyScript");
}

void CTessalyExtension::IncludeResource(QStringList& resources)
{
    resources.append(QStringLiteral("IncludeResource"));
}

QString CTessalyExtension::GetTheme()
{
    return QStringLiteral("GetTheme ") + siteText;
}

void CTessalyExtension::SetPublishFolders(QStringList& folders)
{
    // Copied before the marker is added, so GetCSS later shows just the folders the host passed
    // in.
    publishFolders = folders;
    folders.append(QStringLiteral("SetPublishFolders"));
}

void CTessalyExtension::SetStyleSheet(const char16_t* text)
{
    styleSheet = Text(text);
}

void CTessalyExtension::SetRootFolder(const char16_t* folder)
{
    rootFolder = Text(folder);
}

void CTessalyExtension::SetSharedFolder(const char16_t* folder)
{
    sharedFolder = Text(folder);
}

QString CTessalyExtension::GetBeginOfBodyHTML()
{
    return QStringLiteral("GetBeginOfBodyHTML ") + styleSheet;
}

QString CTessalyExtension::GetEndOfBodyHTML()
{
    return QStringLiteral("GetEndOfBodyHTML ") + rootFolder + u' ' + sharedFolder;
}

QString CTessalyExtension::GetCSS()
{
    return QStringLiteral("GetCSS ") + Rect(rect) + u' ' + publishFolders.join(u',');
}

void CTessalyExtension::IncludeFonts(QStringList& fonts)
{
    fonts.append(QStringLiteral("IncludeFonts"));
}

int CTessalyExtension::UseDIV()
{
    return 36;
}

void CTessalyExtension::LoadBreakpointData(int breakpoint, int second)
{
    // Packs both arguments into one number so that their order shows: 3 and 7 give 307, while 7
    // and 3 give 703. GetBreakPointCSS prints it after "at", or -1 if nothing was loaded.
    currentBreakpoint = breakpoint * 100 + second;
}

QString CTessalyExtension::GetBreakPointCSS(int first, int second, int breakpoint, int fourth)
{
    return QStringLiteral("GetBreakPointCSS %1 %2 %3 %4 at %5")
        .arg(first)
        .arg(second)
        .arg(breakpoint)
        .arg(fourth)
        .arg(currentBreakpoint);
}

OLD_EXPORT QImage* GetToolbarBitmap()
{
    return nullptr;
}

OLD_EXPORT unsigned GetToolbarText(char16_t* buffer, unsigned maxLength)
{
    return CopyToBuffer(u"Old", buffer, maxLength);
}

OLD_EXPORT CTessalyExtension* CreateExtensionObject()
{
    // A failed allocation gives null instead of an exception crossing the C interface.
    return new (std::nothrow) CTessalyExtension();
}

// Objects from CreateExtensionObject come back here, so the module that allocated them also frees
// them. Null is accepted, as delete ignores it.
OLD_EXPORT void DeleteExtensionObject(CTessalyExtension* object)
{
    delete object;
}

OLD_EXPORT unsigned GetDescription(char16_t* buffer, unsigned maxLength)
{
    return CopyToBuffer(u"A module of the old interface shape.", buffer, maxLength);
}
