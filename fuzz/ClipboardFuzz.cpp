// Decodes arbitrary bytes as the menu clipboard's payload. A payload that
// does not decode leaves the records as they were; one that does encodes to
// bytes that decode to the same records and encode to themselves.
#include "editor/MenuClipboard.h"
#include "model/MenuItem.h"
#include "platform/Archive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "clipboard fuzz: %s\n", what);
    std::abort();
}

// Records already in place: one with a nested record.
CMenuItemArray Existing()
{
    CMenuItem child;
    child.text = QStringLiteral("child");
    CMenuItem parent;
    parent.text = QStringLiteral("parent");
    parent.url = QStringLiteral("https://example.com/");
    parent.subItems.Add(child);
    CMenuItemArray records;
    records.Add(parent);
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    static const CMenuItemArray before = Existing();

    CMenuItemArray records = before;
    try {
        DecodeMenuRecords(payload, records);
    } catch (const CArchiveException&) {
        if (!(records == before))
            Fail("a failed read changed the records");
        return 0;
    }

    const QByteArray encoded = EncodeMenuRecords(records);
    CMenuItemArray decoded = before;
    try {
        DecodeMenuRecords(encoded, decoded);
    } catch (const CArchiveException&) {
        Fail("encoded records do not decode");
    }
    if (!(decoded == records))
        Fail("encoded records decode to other records");
    if (EncodeMenuRecords(decoded) != encoded)
        Fail("encoded records change on the next encoding");
    return 0;
}
