#include "module/MenuExtension.h"

#include "editor/PropertiesSheet.h"
#include "model/BreakpointStore.h"
#include "model/SettingsArchive.h"
#include "output/BreakpointStylesheet.h"
#include "output/Markup.h"
#include "output/MenuStylesheet.h"
#include "preview/PreviewDrawing.h"
#include "site/Links.h"
#include "site/Publishing.h"

#include <QPainter>

#include <stdexcept>

namespace {

QString FromHost(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

CMenuExtension::CMenuExtension() : settings(NewMenuSettings()) {}

CMenuExtension::~CMenuExtension() = default;

int CMenuExtension::GetVersion()
{
    return 10;
}

// Design: place, preview, property sheet.

void CMenuExtension::Move(const RECT* bounds)
{
    if (bounds)
        settings.rect = *bounds;
}

void CMenuExtension::GetMinimumSize(int& width, int& height)
{
    width = 16;
    height = 16;
}

void CMenuExtension::Draw(QPainter* painter, const RECT* bounds)
{
    if (painter && bounds)
        DrawPreview(*painter, *bounds, settings);
}

// The host learns nothing from the call; it reads the edited settings through
// the other operations.
void CMenuExtension::Properties(QWidget* parent)
{
    RunPropertiesSheet(settings, siteStructure, parent);
}

// Storage and breakpoints.

void CMenuExtension::Serialize(CArchive& ar)
{
    SerializeSettings(ar, settings);
}

void CMenuExtension::SetID(int value)
{
    settings.id = value;
}

void CMenuExtension::LoadBreakpointData(int breakpoint, int /*second*/)
{
    LoadBreakpoint(settings, breakpoint);
}

// Generated texts.

// A stylesheet longer than any page a host writes (64 MiB) is refused before
// it is built: a small object can ask for gigabytes, since the end scale is
// repeated for every item. The host sees the refusal as the exception.
QString CMenuExtension::GetCSS()
{
    constexpr qint64 maxStylesheetUnits = qint64(64) << 20;
    if (CMenuStylesheet::MinimumLength(settings) > maxStylesheetUnits)
        throw std::length_error(
            "the stylesheet would be larger than 64 MiB, the most a page holds");
    return CMenuStylesheet::Generate(settings);
}

// The host's numbering of breakpoints arrives in the third argument; the
// others carry nothing this object uses.
QString CMenuExtension::GetBreakPointCSS(int, int, int breakpoint, int)
{
    return CBreakpointStylesheet::Generate(settings, breakpoint);
}

// The host's argument has no bearing on the markup.
QString CMenuExtension::GetHtml(const char16_t*)
{
    return CMarkup::Html(settings);
}

QString CMenuExtension::GetHeaderHtml()
{
    return QString();
}

QString CMenuExtension::GetDocumentReadyScript()
{
    return CMarkup::DocumentReadyScript();
}

void CMenuExtension::IncludeResource(QStringList& resources)
{
    CMarkup::IncludeResource(resources);
}

void CMenuExtension::IncludeFonts(QStringList& fonts)
{
    CMarkup::IncludeFonts(fonts, settings);
}

// The site, links and publishing.

void CMenuExtension::SetSiteStructure(const char16_t* text)
{
    siteStructure.Parse(FromHost(text));
}

void CMenuExtension::SetPublishFolders(QStringList& folders)
{
    settings.publishFolders = folders;
}

int CMenuExtension::GetURLCount()
{
    return ::GetURLCount(settings);
}

// Both find the item GetMenuItem would find, through a cursor that continues
// from the last item found.
QString CMenuExtension::GetURL(int index)
{
    const CMenuItem* item = linkCursor.Find(settings.menuItems, index);
    return item ? item->url : QString();
}

void CMenuExtension::SetURL(int index, const char16_t* url)
{
    if (CMenuItem* item = linkCursor.Find(settings.menuItems, index))
        item->url = FromHost(url);
}

int CMenuExtension::CopyFiles(const char16_t* folder, const char16_t*)
{
    ::CopyFiles(settings, FromHost(folder));
    return 1;
}

// Operations the host's interface has but this object has nothing for.

int CMenuExtension::GetAssetCount()
{
    return 0;
}
int CMenuExtension::GetDisplayMode()
{
    return 0;
}
int CMenuExtension::UseDIV()
{
    return 0;
}
int CMenuExtension::IncludePngFix()
{
    return 0;
}
QString CMenuExtension::GetBkColor()
{
    return QString();
}
QString CMenuExtension::GetStartofPageHTML()
{
    return QString();
}
QString CMenuExtension::GetBkImage()
{
    return QString();
}
QString CMenuExtension::GetBeginOfBodyHTML()
{
    return QString();
}
QString CMenuExtension::GetEndOfBodyHTML()
{
    return QString();
}
QString CMenuExtension::GetUniqueName()
{
    return QString();
}
QString CMenuExtension::GetTheme()
{
    return QString();
}
QString CMenuExtension::GetAssetFileName(int)
{
    return QString();
}
void CMenuExtension::SetUniqueName(const char16_t*) {}
void CMenuExtension::SetAssetFileName(int, const char16_t*) {}
void CMenuExtension::SetStyleSheet(const char16_t*) {}
void CMenuExtension::SetRootFolder(const char16_t*) {}
void CMenuExtension::SetSharedFolder(const char16_t*) {}
