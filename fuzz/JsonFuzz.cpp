// Reads arbitrary bytes as a JSON menu. A refusal is one line that names a
// place in the text and leaves the settings alone; a menu that reads writes
// out, in both forms, to text that reads back to the same settings, and
// stores the same bytes as the text written from those bytes.
#include "model/MenuJson.h"
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "platform/ObjectBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "json fuzz: %s\n", what);
    std::abort();
}

QByteArray Store(CMenuSettings& settings)
{
    return StoreToBytes([&settings](CArchive& ar) { SerializeSettings(ar, settings); });
}

// Settings no text makes: a refused read must leave them as they are.
CMenuSettings Sentinel()
{
    CMenuSettings settings = NewMenuSettings();
    settings.id = 0x5E7;
    settings.menuItems.RemoveAll();
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    static const CMenuSettings sentinel = Sentinel();

    CMenuSettings read = sentinel;
    CJsonError error;
    if (!ReadMenuJson(text, read, error)) {
        const QString line = error.Format(QStringLiteral("menu.json"));
        if (line.contains(u'\n') || line.contains(u'\r') || error.message.isEmpty())
            Fail("a refusal is not one line");
        if (error.line < 1 || error.offset < 0 || error.offset > qsizetype(size))
            Fail("a refusal names no place in the text");
        if (!(read == sentinel))
            Fail("a refused text changed the settings");
        return 0;
    }

    QByteArray bytes;
    try {
        bytes = Store(read);
    } catch (const CArchiveException&) {
        Fail("settings that read do not store");
    }
    for (bool omitDefaults : {false, true}) {
        const CMenuJsonOptions options{omitDefaults, QStringLiteral("menu.schema.json")};
        const QByteArray written = WriteMenuJson(read, options);
        CMenuSettings again = sentinel;
        if (!ReadMenuJson(written, again, error))
            Fail("written text does not read back");
        if (!(again == read))
            Fail("written text reads back to other settings");
        if (MenuJsonFromObjectBytes(bytes, options) != written)
            Fail("the stored bytes write other text");
    }
    return 0;
}
