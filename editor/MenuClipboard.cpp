#include "editor/MenuClipboard.h"

#include "editor/MenuBarItem.h"
#include "editor/MenuBarItemArray.h"
#include "platform/Archive.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

QString MenuDataMimeType()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"TSY_MENU_DATA\"");
}

QByteArray EncodeMenuRecords(const CMenuBarItemArray& records)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    // Serialize is symmetric and so not const; store a copy.
    CMenuBarItemArray copy(records);
    copy.Serialize(ar);
    ar.Close();
    return bytes;
}

void DecodeMenuRecords(const QByteArray& payload, CMenuBarItemArray& records)
{
    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    CMenuBarItemArray decoded;
    decoded.Serialize(ar);
    records = std::move(decoded);
}

int CopyToClipboard(const CMenuBarItemArray& records)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(MenuDataMimeType(), EncodeMenuRecords(records));
    QGuiApplication::clipboard()->setMimeData(data.release());
    return 1;
}

bool ClipboardOffersMenuData()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(MenuDataMimeType());
}

bool PasteFromClipboard(CMenuBarItemArray& records)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(MenuDataMimeType()))
        return false;
    DecodeMenuRecords(data->data(MenuDataMimeType()), records);
    return records.GetSize() > 0;
}
