// Loads arbitrary bytes into a new object's settings. Whatever loads must
// store and load again to the same bytes, and a device that cannot tell its
// size (a pipe) must reach the same outcome as one that can.
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "platform/Archive.h"
#include "tests/platform/PipeDevice.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Load(CMenuSettings& object, QIODevice& device)
{
    try {
        CArchive ar(&device, CArchive::load);
        SerializeSettings(ar, object);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

bool LoadBytes(CMenuSettings& object, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Load(object, buffer);
}

QByteArray Store(CMenuSettings& object)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    SerializeSettings(ar, object);
    ar.Close();
    return bytes;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "archive fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    CMenuSettings fromFile = NewMenuSettings();
    const bool loaded = LoadBytes(fromFile, input);

    CMenuSettings fromPipe = NewMenuSettings();
    CPipeDevice pipe(input);
    if (Load(fromPipe, pipe) != loaded)
        Fail("a pipe and a file disagree on whether the bytes load");
    if (!loaded)
        return 0;

    const QByteArray first = Store(fromFile);
    if (Store(fromPipe) != first)
        Fail("a pipe and a file load different settings");

    CMenuSettings again = NewMenuSettings();
    if (!LoadBytes(again, first))
        Fail("stored bytes do not load");
    if (Store(again) != first)
        Fail("stored bytes change on the next store");
    return 0;
}
