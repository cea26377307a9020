#pragma once

#include <QByteArray>
#include <QString>

class CMenuBarItemArray;

// Menu exchange between menu objects through the system clipboard. The
// payload is the archive of one CMenuBarItemArray under the registered
// format "TSY_MENU_DATA", so menus also travel between hosts on Windows.

// Qt's name for the registered Windows clipboard format.
QString MenuDataMimeType();

QByteArray EncodeMenuRecords(const CMenuBarItemArray& records);
// Replaces `records` with the decoded payload; bytes after the last record
// are ignored. Throws CArchiveException on a malformed or truncated payload,
// leaving `records` unchanged.
void DecodeMenuRecords(const QByteArray& payload, CMenuBarItemArray& records);

// Makes the records the clipboard's only content. Returns 1.
int CopyToClipboard(const CMenuBarItemArray& records);
// True when the clipboard offered menu data holding at least one record.
// Throws CArchiveException when the payload cannot be decoded.
bool PasteFromClipboard(CMenuBarItemArray& records);
bool ClipboardOffersMenuData();
