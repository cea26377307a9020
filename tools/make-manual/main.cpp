// make-manual: renders the Markdown user manual to the PDF that the property
// sheet's Help button opens.
//
//     make-manual INPUT.md OUTPUT.pdf [--png FOLDER]
//
// The PDF is replaced only when it was written completely, so a failed run
// never leaves a truncated manual that looks newer than its source.

#include "ManualRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "make-manual: %s\n", message.toLocal8Bit().constData());
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: make-manual INPUT.md OUTPUT.pdf [--png FOLDER]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // A build step has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString imageFolder;
    if (const qsizetype png = arguments.indexOf(QStringLiteral("--png")); png >= 0) {
        if (png + 1 >= arguments.size())
            return Usage();
        imageFolder = arguments[png + 1];
        arguments.remove(png, 2);
    }
    if (arguments.size() != 2 || arguments[0].startsWith(u'-') || arguments[1].startsWith(u'-'))
        return Usage();
    const QString& inputPath = arguments[0];
    const QString& outputPath = arguments[1];

    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(inputPath, input.errorString()));
    const QString markdown = QString::fromUtf8(input.readAll());

    CManualRenderer renderer;
    QString error;
    if (!renderer.Load(markdown, &error))
        return Fail(QStringLiteral("%1: %2").arg(inputPath, error));

    const QString outputFolder = QFileInfo(outputPath).absolutePath();
    if (!QDir().mkpath(outputFolder))
        return Fail(QStringLiteral("cannot create the folder %1").arg(outputFolder));
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
    if (!renderer.WritePdf(output, &error))
        return Fail(QStringLiteral("%1: %2").arg(outputPath, error));
    if (!output.commit())
        return Fail(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));

    if (!imageFolder.isEmpty() && !renderer.WritePageImages(imageFolder, &error))
        return Fail(error);
    return 0;
}
