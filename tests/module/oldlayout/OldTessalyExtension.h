#pragma once

// A frozen copy of the interface's shape before it became abstract: the
// operations are ordinary virtual functions, in the same slot order, of a
// class whose data members (here a stand-in record) follow the table
// pointer. Modules built against that header must keep working with every
// later host. Never change this file.

#include "platform/Archive.h"
#include "platform/Rect.h"

#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

// Stands in for the settings record the old class inherited.
struct COldRecord
{
    RECT rect;
    int id = 0;
    QStringList links;
    QStringList publishFolders;
    QString uniqueName;
    QString siteText;
    QString styleSheet;
    QString rootFolder;
    QString sharedFolder;
    QString assetName;
    int currentBreakpoint = -1;
};

class CTessalyExtension : public COldRecord
{
public:
    CTessalyExtension();

    /*  0 */ virtual ~CTessalyExtension();
    /*  1 */ virtual int GetVersion();
    /*  2 */ virtual void Draw(QPainter* painter, const RECT* bounds);
    /*  3 */ virtual void Properties(QWidget* parent);
    /*  4 */ virtual QString GetHtml(const char16_t* argument);
    /*  5 */ virtual QString GetHeaderHtml();
    /*  6 */ virtual int CopyFiles(const char16_t* folder, const char16_t* second);
    /*  7 */ virtual void Move(const RECT* bounds);
    /*  8 */ virtual void Serialize(CArchive& ar);
    /*  9 */ virtual int GetAssetCount();
    /* 10 */ virtual void GetMinimumSize(int& width, int& height);
    /* 11 */ virtual QString GetBkColor();
    /* 12 */ virtual QString GetStartofPageHTML();
    /* 13 */ virtual QString GetUniqueName();
    /* 14 */ virtual void SetUniqueName(const char16_t* name);
    /* 15 */ virtual void SetSiteStructure(const char16_t* text);
    /* 16 */ virtual void SetID(int value);
    /* 17 */ virtual int IncludePngFix();
    /* 18 */ virtual int GetURLCount();
    /* 19 */ virtual QString GetURL(int index);
    /* 20 */ virtual void SetURL(int index, const char16_t* url);
    /* 21 */ virtual QString GetBkImage();
    /* 22 */ virtual int GetDisplayMode();
    /* 23 */ virtual QString GetAssetFileName(int index);
    /* 24 */ virtual void SetAssetFileName(int index, const char16_t* name);
    /* 25 */ virtual QString GetDocumentReadyScript();
    /* 26 */ virtual void IncludeResource(QStringList& resources);
    /* 27 */ virtual QString GetTheme();
    /* 28 */ virtual void SetPublishFolders(QStringList& folders);
    /* 29 */ virtual void SetStyleSheet(const char16_t* text);
    /* 30 */ virtual void SetRootFolder(const char16_t* folder);
    /* 31 */ virtual void SetSharedFolder(const char16_t* folder);
    /* 32 */ virtual QString GetBeginOfBodyHTML();
    /* 33 */ virtual QString GetEndOfBodyHTML();
    /* 34 */ virtual QString GetCSS();
    /* 35 */ virtual void IncludeFonts(QStringList& fonts);
    /* 36 */ virtual int UseDIV();
    /* 37 */ virtual void LoadBreakpointData(int breakpoint, int second);
    /* 38 */ virtual QString GetBreakPointCSS(int first, int second, int breakpoint, int fourth);
};
