// The module's C entry points: the only symbols it exports.
#include "module/MenuExtension.h"

#include <QImage>

#include <new>

#define ORVALLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Copies at most maxLength - 1 characters and a NUL; returns the text's
// length, or maxLength when that is smaller.
unsigned CopyToBuffer(const char16_t* text, char16_t* buffer, unsigned maxLength)
{
    unsigned length = 0;
    while (text[length])
        ++length;
    if (maxLength == 0 || !buffer)
        return maxLength < length ? maxLength : length;
    const unsigned copied = length < maxLength - 1 ? length : maxLength - 1;
    for (unsigned i = 0; i < copied; ++i)
        buffer[i] = text[i];
    buffer[copied] = 0;
    return maxLength < length ? maxLength : length;
}

} // namespace

ORVALLE_EXPORT QImage* GetToolbarBitmap()
{
    auto* image = new (std::nothrow) QImage(QStringLiteral(":/orvalle/bitmaps/31276.png"));
    if (image && image->isNull()) {
        delete image;
        return nullptr;
    }
    return image;
}

ORVALLE_EXPORT unsigned GetToolbarText(char16_t* buffer, unsigned maxLength)
{
    return CopyToBuffer(u"Orvalle", buffer, maxLength);
}

ORVALLE_EXPORT CTessalyExtension* CreateExtensionObject()
{
    try {
        return new CMenuExtension();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ORVALLE_EXPORT void DeleteExtensionObject(CTessalyExtension* object)
{
    delete object;
}

ORVALLE_EXPORT unsigned GetDescription(char16_t* buffer, unsigned maxLength)
{
    return CopyToBuffer(u"Implements an animated Orvalle.", buffer, maxLength);
}
