// tessaly-host preview: the object's design-time picture as a PNG, painted by
// the module through Draw exactly as a design surface would ask for it.
#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "host/PngFile.h"
#include "platform/SafeFiles.h"

#include <QImage>
#include <QPainter>

namespace {

// Options are checked before the object is loaded, and the PNG is written last, so a failed load
// or allocation leaves an earlier picture at that path alone. A failure after the option checks
// returns 1.
int RunPreview(CModuleLoader& module, const CCommandParser& arguments)
{
    const QStringList files = arguments.Positional();
    if (files.size() > 1)
        return arguments.UsageError(QStringLiteral("more than one object file given"));
    if (files.isEmpty())
        return arguments.UsageError(QStringLiteral("no object file given"));
    const QString pngFile = arguments.Value(QStringLiteral("png"));
    if (pngFile.isEmpty())
        return arguments.UsageError(QStringLiteral("--png is required"));
    // A dropped object is 64 × 64.
    RECT bounds{0, 0, 64, 64};
    if (arguments.IsSet(QStringLiteral("rect"))) {
        // A picture of at least one pixel and at most maxImageSide a side.
        const QString value = arguments.Value(QStringLiteral("rect"));
        const auto rect = ParseRectArgument(value);
        // The sides are computed in 64 bits because a 32-bit difference could overflow: L =
        // -2000000000 with R = 2000000000 gives 4000000000. Text that does not parse counts as 0
        // wide and high, so it ends in the same error as an empty rectangle. Past this check the
        // plain subtractions below fit, since no side exceeds maxImageSide.
        const qint64 width = rect ? qint64(rect->right) - rect->left : 0;
        const qint64 height = rect ? qint64(rect->bottom) - rect->top : 0;
        if (width < 1 || height < 1 || width > maxImageSide || height > maxImageSide)
            return arguments.ValueError(
                QStringLiteral("--rect wants L,T,R,B with 1 to %1 pixels a side, not \"%2\"")
                    .arg(maxImageSide)
                    .arg(value));
        bounds = *rect;
    }

    QString error;
    auto object = OpenObject(module, files[0], &error);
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
    // A new QImage has undefined pixels; whatever Draw leaves unpainted must come out transparent.
    image.fill(Qt::transparent);
    // The object gets its bounds before it paints, and Draw is then given the same ones.
    object->Move(&bounds);
    {
        // The block ends the painter before the image is encoded. With --rect 100,50,164,114 the
        // shift is (-100, -50), so the object's corner at (100, 50) lands on pixel (0, 0) of a 64
        // × 64 image.
        QPainter painter(&image);
        painter.translate(-bounds.left, -bounds.top);
        object->Draw(&painter, &bounds);
    }
    if (!WritePngFile(pngFile, image, &error)) {
        PrintError(error);
        return 1;
    }
    return 0;
}

} // namespace

const CHostCommand& PreviewCommand()
{
    static const CHostCommand command{
        {QStringLiteral("preview"),
         QStringLiteral("preview FILE.orv --png OUT.png [--rect L,T,R,B]"),
         QStringLiteral("draw the object's design-time picture into a PNG file"),
         {
             {QStringLiteral("png"), QStringLiteral("OUT.png"),
              QStringLiteral("the picture to write")},
             {QStringLiteral("rect"), QStringLiteral("L,T,R,B"),
              QStringLiteral("the object's bounds on the design surface (default 0,0,64,64)")},
         }},
        false,
        RunPreview,
    };
    return command;
}
