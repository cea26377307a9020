/*
 * Gives a host one abstract class through which it works a menu object without knowing its data.
 * CreateExtensionObject returns a new CMenuExtension as a pointer to this class, or null when
 * memory runs out, and DeleteExtensionObject ends its life through the virtual destructor. In
 * between, the host passes in bounds, id, site text and folders, and collects the generated texts
 * as return values or in lists it passes by reference.
 */
#pragma once

// The interface a host drives an extension object through. The host includes
// this header too: the order of the virtual operations is the binary contract
// (slot 0 is the destructor). Never reorder, insert or remove one. It carries
// nothing of the module's data, so a host compiles against it alone.

#include "platform/Rect.h"

#include <QString>
#include <QStringList>

// Used here only by pointer or reference, so declarations are enough and the host need not pull in
// their headers.
class CArchive;
class QPainter;
class QWidget;

// Apart from the destructor each operation is pure virtual, so a derived class must implement them
// all before it can be created. QString and QStringList cross the boundary as C++ objects, so host
// and module need binary-compatible Qt and compiler settings.
class CTessalyExtension
{
public:
    /*  0 */ virtual ~CTessalyExtension() = default;
    /*  1 */ virtual int GetVersion() = 0;
    /*  2 */ virtual void Draw(QPainter* painter, const RECT* bounds) = 0;
    /*  3 */ virtual void Properties(QWidget* parent) = 0;
    /*  4 */ virtual QString GetHtml(const char16_t* argument) = 0;
    /*  5 */ virtual QString GetHeaderHtml() = 0;
    /*  6 */ virtual int CopyFiles(const char16_t* folder, const char16_t* second) = 0;
    /*  7 */ virtual void Move(const RECT* bounds) = 0;
    /*  8 */ virtual void Serialize(CArchive& ar) = 0;
    /*  9 */ virtual int GetAssetCount() = 0;
    /* 10 */ virtual void GetMinimumSize(int& width, int& height) = 0;
    /* 11 */ virtual QString GetBkColor() = 0;
    /* 12 */ virtual QString GetStartofPageHTML() = 0;
    /* 13 */ virtual QString GetUniqueName() = 0;
    /* 14 */ virtual void SetUniqueName(const char16_t* name) = 0;
    /* 15 */ virtual void SetSiteStructure(const char16_t* text) = 0;
    /* 16 */ virtual void SetID(int value) = 0;
    /* 17 */ virtual int IncludePngFix() = 0;
    /* 18 */ virtual int GetURLCount() = 0;
    /* 19 */ virtual QString GetURL(int index) = 0;
    /* 20 */ virtual void SetURL(int index, const char16_t* url) = 0;
    /* 21 */ virtual QString GetBkImage() = 0;
    /* 22 */ virtual int GetDisplayMode() = 0;
    /* 23 */ virtual QString GetAssetFileName(int index) = 0;
    /* 24 */ virtual void SetAssetFileName(int index, const char16_t* name) = 0;
    /* 25 */ virtual QString GetDocumentReadyScript() = 0;
    /* 26 */ virtual void IncludeResource(QStringList& resources) = 0;
    /* 27 */ virtual QString GetTheme() = 0;
    /* 28 */ virtual void SetPublishFolders(QStringList& folders) = 0;
    /* 29 */ virtual void SetStyleSheet(const char16_t* text) = 0;
    /* 30 */ virtual void SetRootFolder(const char16_t* folder) = 0;
    /* 31 */ virtual void SetSharedFolder(const char16_t* folder) = 0;
    /* 32 */ virtual QString GetBeginOfBodyHTML() = 0;
    /* 33 */ virtual QString GetEndOfBodyHTML() = 0;
    /* 34 */ virtual QString GetCSS() = 0;
    /* 35 */ virtual void IncludeFonts(QStringList& fonts) = 0;
    /* 36 */ virtual int UseDIV() = 0;
    /* 37 */ virtual void LoadBreakpointData(int breakpoint, int second) = 0;
    /* 38 */ virtual QString GetBreakPointCSS(int first, int second, int breakpoint,
                                              int fourth) = 0;

protected:
    // Protected, so that only derived classes can construct this part.
    CTessalyExtension() = default;
    // Copying is closed to outside callers as well: through two references to this class it would
    // copy none of the derived object's data.
    CTessalyExtension(const CTessalyExtension&) = default;
    CTessalyExtension& operator=(const CTessalyExtension&) = default;
};
