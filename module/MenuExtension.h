#pragma once

#include "model/MenuSettings.h"
#include "module/TessalyExtension.h"
#include "site/LinkCursor.h"
#include "site/SiteStructure.h"

// The one implementation of the interface: a menu's settings and the site
// structure the host handed in, with every operation delegating to the
// subsystem that owns its concern.
class CMenuExtension final : public CTessalyExtension
{
public:
    // A new menu: the defaults at breakpoint -1, an empty site.
    CMenuExtension();
    ~CMenuExtension() override;

    CMenuSettings& Settings() { return settings; }
    const CMenuSettings& Settings() const { return settings; }
    CSiteStructure& SiteStructure() { return siteStructure; }

    int GetVersion() override;
    void Draw(QPainter* painter, const RECT* bounds) override;
    void Properties(QWidget* parent) override;
    QString GetHtml(const char16_t* argument) override;
    QString GetHeaderHtml() override;
    int CopyFiles(const char16_t* folder, const char16_t* second) override;
    void Move(const RECT* bounds) override;
    void Serialize(CArchive& ar) override;
    int GetAssetCount() override;
    void GetMinimumSize(int& width, int& height) override;
    QString GetBkColor() override;
    QString GetStartofPageHTML() override;
    QString GetUniqueName() override;
    void SetUniqueName(const char16_t* name) override;
    void SetSiteStructure(const char16_t* text) override;
    void SetID(int value) override;
    int IncludePngFix() override;
    int GetURLCount() override;
    QString GetURL(int index) override;
    void SetURL(int index, const char16_t* url) override;
    QString GetBkImage() override;
    int GetDisplayMode() override;
    QString GetAssetFileName(int index) override;
    void SetAssetFileName(int index, const char16_t* name) override;
    QString GetDocumentReadyScript() override;
    void IncludeResource(QStringList& resources) override;
    QString GetTheme() override;
    void SetPublishFolders(QStringList& folders) override;
    void SetStyleSheet(const char16_t* text) override;
    void SetRootFolder(const char16_t* folder) override;
    void SetSharedFolder(const char16_t* folder) override;
    QString GetBeginOfBodyHTML() override;
    QString GetEndOfBodyHTML() override;
    QString GetCSS() override;
    void IncludeFonts(QStringList& fonts) override;
    int UseDIV() override;
    void LoadBreakpointData(int breakpoint, int second) override;
    QString GetBreakPointCSS(int first, int second, int breakpoint, int fourth) override;

private:
    CMenuSettings settings;
    CSiteStructure siteStructure;
    // Where the last GetURL or SetURL found its item, so that reading the
    // links in turn stays linear in the items.
    CLinkCursor linkCursor;
};
