// tessaly-host preview: the object's design-time picture as a PNG, painted by
// the module through Draw exactly as a design surface would ask for it.
#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>

namespace {

constexpr auto usage = u"usage: tessaly-host preview FILE.orv --png OUT.png [--rect L,T,R,B]";

// Large enough for any design surface, small enough not to exhaust memory.
constexpr int maxSide = 16384;

int UsageError(const QString& message)
{
    PrintError(message);
    PrintError(QString::fromUtf16(usage));
    return 2;
}

} // namespace

int RunPreview(CModuleLoader& module, const QStringList& args)
{
    QString objectFile;
    QString pngFile;
    // A dropped object is 64 × 64.
    RECT bounds{0, 0, 64, 64};
    CCommandArguments parsed;
    QString parseError;
    if (!SplitCommandArguments(args, parsed, &parseError))
        return UsageError(parseError);
    if (parsed.words.size() > 1)
        return UsageError(QStringLiteral("more than one object file given"));
    objectFile = parsed.words.value(0);
    for (const auto& [name, value] : parsed.options) {
        if (name == u"--png") {
            pngFile = value;
        } else if (name == u"--rect") {
            // A picture of at least one pixel and at most maxSide a side.
            const auto rect = ParseRectArgument(value);
            const qint64 width = rect ? qint64(rect->right) - rect->left : 0;
            const qint64 height = rect ? qint64(rect->bottom) - rect->top : 0;
            if (width < 1 || height < 1 || width > maxSide || height > maxSide)
                return UsageError(QStringLiteral("--rect wants L,T,R,B with 1 to %1 pixels a "
                                                 "side, not \"%2\"")
                                      .arg(maxSide)
                                      .arg(value));
            bounds = *rect;
        } else {
            return UsageError(QStringLiteral("unknown option %1").arg(name));
        }
    }
    if (objectFile.isEmpty())
        return UsageError(QStringLiteral("no object file given"));
    if (pngFile.isEmpty())
        return UsageError(QStringLiteral("--png is required"));

    QString error;
    auto object = OpenObject(module, objectFile, &error);
    if (!object) {
        PrintError(error);
        return 1;
    }

    // The picture covers the bounds: their top-left corner is the image's.
    QImage image(bounds.right - bounds.left, bounds.bottom - bounds.top,
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        PrintError(QStringLiteral("not enough memory for a %1x%2 image")
                       .arg(bounds.right - bounds.left)
                       .arg(bounds.bottom - bounds.top));
        return 1;
    }
    image.fill(Qt::transparent);
    object->Move(&bounds);
    {
        QPainter painter(&image);
        painter.translate(-bounds.left, -bounds.top);
        object->Draw(&painter, &bounds);
    }

    QSaveFile file(pngFile);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        PrintError(QStringLiteral("%1: cannot write: %2").arg(pngFile, file.errorString()));
        return 1;
    }
    return 0;
}
