// The markup and script of the menu; generated in output/Markup.cpp.
#include "module/TessalyExtension.h"
#include "output/Markup.h"

// The host's argument has no bearing on the markup.
QString CTessalyExtension::GetHtml(const char16_t*)
{
    return CMarkup::Html(*this);
}

QString CTessalyExtension::GetHeaderHtml()
{
    return QString();
}

QString CTessalyExtension::GetDocumentReadyScript()
{
    return CMarkup::DocumentReadyScript();
}

void CTessalyExtension::IncludeResource(QStringList& resources)
{
    CMarkup::IncludeResource(resources);
}

void CTessalyExtension::IncludeFonts(QStringList& fonts)
{
    CMarkup::IncludeFonts(fonts, *this);
}
