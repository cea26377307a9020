#pragma once

#include <QByteArray>
#include <QString>

class CMenuItemArray;
struct CMenuItem;

// Menu exchange between menu objects through the system clipboard. The
// payload is the archive of menu items as records (their texts and nested
// records, no colors: SerializeMenuRecords) under the registered format
// "TSY_MENU_DATA", so menus also travel between hosts on Windows.

// Qt's name for the registered Windows clipboard format.
QString MenuDataMimeType();

// An item as Copy and Paste carry it: its five texts, with the default
// color and no sub-items.
CMenuItem MenuRecord(const CMenuItem& item);

QByteArray EncodeMenuRecords(const CMenuItemArray& records);
// Replaces `records` with the decoded payload; bytes after the last record
// are ignored. Throws CArchiveException on a malformed or truncated payload,
// leaving `records` unchanged.
void DecodeMenuRecords(const QByteArray& payload, CMenuItemArray& records);

// Makes the records the clipboard's only content. Returns 1.
int CopyToClipboard(const CMenuItemArray& records);
// True when the clipboard offered menu data holding at least one record.
// Throws CArchiveException when the payload cannot be decoded.
bool PasteFromClipboard(CMenuItemArray& records);
bool ClipboardOffersMenuData();
