// tessaly-host preview: the object's design-time picture as a PNG, painted by
// the module through Draw exactly as a design surface would ask for it.
#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <optional>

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

// L,T,R,B with a picture of at least one pixel and at most maxSide a side.
std::optional<RECT> ParseBounds(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    qint64 values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const qint64 width = values[2] - values[0];
    const qint64 height = values[3] - values[1];
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        return std::nullopt;
    return RECT{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
}

} // namespace

int RunPreview(CModuleLoader& module, const QStringList& args)
{
    QString objectFile;
    QString pngFile;
    // A dropped object is 64 × 64.
    RECT bounds{0, 0, 64, 64};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(u"--")) {
            if (!objectFile.isEmpty())
                return UsageError(QStringLiteral("more than one object file given"));
            objectFile = arg;
            continue;
        }
        QString name = arg;
        QString value;
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return UsageError(QStringLiteral("%1 needs a value").arg(arg));
        }
        if (name == u"--png") {
            pngFile = value;
        } else if (name == u"--rect") {
            const auto parsed = ParseBounds(value);
            if (!parsed)
                return UsageError(QStringLiteral("--rect wants L,T,R,B with 1 to %1 pixels a "
                                                 "side, not \"%2\"")
                                      .arg(maxSide)
                                      .arg(value));
            bounds = *parsed;
        } else {
            return UsageError(QStringLiteral("unknown option %1").arg(name));
        }
    }
    if (objectFile.isEmpty())
        return UsageError(QStringLiteral("no object file given"));
    if (pngFile.isEmpty())
        return UsageError(QStringLiteral("--png is required"));

    auto object = module.Create();
    if (!object) {
        PrintError(QStringLiteral("the module could not create an object"));
        return 1;
    }
    QString error;
    if (!LoadObjectFile(*object, objectFile, &error)) {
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
