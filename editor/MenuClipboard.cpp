/*
 * Moves menu records between an item array and the system clipboard as archive bytes under one
 * private format. Copying encodes the array and replaces the clipboard's content; pasting checks
 * for the format, then decodes into the caller's array. Both directions run through the same
 * archive function, so their layouts agree.
 */
#include "editor/MenuClipboard.h"

#include "model/MenuItem.h"
#include "model/MenuItemArchive.h"
#include "platform/ObjectBytes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

QString MenuDataMimeType()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"TSY_MENU_DATA\"");
}

CMenuItem MenuRecord(const CMenuItem& item)
{
    CMenuItem record;
    record.text = item.text;
    record.url = item.url;
    record.target = item.target;
    record.reservedText = item.reservedText;
    record.title = item.title;
    return record;
}

QByteArray EncodeMenuRecords(const CMenuItemArray& records)
{
    // The archive functions serve both directions and so take the array
    // non-const; storing only reads it.
    return StoreToBytes([&records](CArchive& ar) {
        SerializeMenuRecords(ar, const_cast<CMenuItemArray&>(records));
    });
}

void DecodeMenuRecords(const QByteArray& payload, CMenuItemArray& records)
{
    // Replaces the records only once all were read.
    LoadFromBytes(payload, [&records](CArchive& ar) { SerializeMenuRecords(ar, records); });
}

int CopyToClipboard(const CMenuItemArray& records)
{
    auto data = std::make_unique<QMimeData>();
    // Encoding comes before the clipboard is touched: if it throws, the old content stays and the
    // unique_ptr frees the data.
    data->setData(MenuDataMimeType(), EncodeMenuRecords(records));
    // The clipboard takes ownership, hence release.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return 1;
}

bool ClipboardOffersMenuData()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(MenuDataMimeType());
}

bool PasteFromClipboard(CMenuItemArray& records)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(MenuDataMimeType()))
        return false;
    DecodeMenuRecords(data->data(MenuDataMimeType()), records);
    // A payload with zero records still empties the caller's array, yet returns false.
    return records.GetSize() > 0;
}
