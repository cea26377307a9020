/*
 * Covers the object's construction, bounds, id, storage and breakpoint calls, and the operations
 * that have no effect. Settings are members of the object itself, so each call assigns a field or
 * passes on to a settings method.
 */
#include "module/TessalyExtension.h"

#include "site/LinkCursor.h"

CTessalyExtension::CTessalyExtension() : linkCursor(std::make_unique<CLinkCursor>())
{
    // Must precede SetDefaults, which stores the font size under the current breakpoint.
    currentBreakpoint = -1;
    SetDefaults();
}

// Defined where CLinkCursor is a complete type, which a unique_ptr needs in order to delete it.
CTessalyExtension::~CTessalyExtension() = default;

int CTessalyExtension::GetVersion()
{
    return 10;
}

void CTessalyExtension::Move(const RECT* bounds)
{
    // A null pointer keeps the previous bounds.
    if (bounds)
        rect = *bounds;
}

void CTessalyExtension::Serialize(CArchive& ar)
{
    SerializeSettings(ar);
}

void CTessalyExtension::GetMinimumSize(int& width, int& height)
{
    width = 16;
    height = 16;
}

void CTessalyExtension::SetID(int value)
{
    id = value;
}

void CTessalyExtension::SetPublishFolders(QStringList& folders)
{
    // Replaces the whole list with a copy; changes the host makes to its own list later do not
    // arrive here.
    publishFolders = folders;
}

void CTessalyExtension::LoadBreakpointData(int breakpoint, int /*second*/)
{
    LoadBreakpoint(breakpoint);
}

// Operations the host's interface has but this object has nothing for.
int CTessalyExtension::GetAssetCount()
{
    return 0;
}
int CTessalyExtension::GetDisplayMode()
{
    return 0;
}
int CTessalyExtension::UseDIV()
{
    return 0;
}
int CTessalyExtension::IncludePngFix()
{
    return 0;
}
QString CTessalyExtension::GetBkColor()
{
    return QString();
}
QString CTessalyExtension::GetStartofPageHTML()
{
    return QString();
}
QString CTessalyExtension::GetBkImage()
{
    return QString();
}
QString CTessalyExtension::GetBeginOfBodyHTML()
{
    return QString();
}
QString CTessalyExtension::GetEndOfBodyHTML()
{
    return QString();
}
QString CTessalyExtension::GetUniqueName()
{
    return QString();
}
QString CTessalyExtension::GetTheme()
{
    return QString();
}
QString CTessalyExtension::GetAssetFileName(int)
{
    return QString();
}
// The setters drop their argument, so GetUniqueName and GetAssetFileName stay empty whatever was
// set.
void CTessalyExtension::SetUniqueName(const char16_t*) {}
void CTessalyExtension::SetAssetFileName(int, const char16_t*) {}
void CTessalyExtension::SetStyleSheet(const char16_t*) {}
void CTessalyExtension::SetRootFolder(const char16_t*) {}
void CTessalyExtension::SetSharedFolder(const char16_t*) {}
