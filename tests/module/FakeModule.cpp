// A module of another interface version, made without the interface header:
// its objects are what a host sees through the binary interface, a pointer
// to a table of operations. Slot 0 (the virtual destructor) takes two
// entries in the Itanium C++ ABI, so GetVersion is the third. The host must
// call nothing but GetVersion on it, and delete it through the module.
#include <QImage>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct FakeObject
{
    const void* const* table;
};

void Nothing(void*) {}
int OtherVersion(void*)
{
    return FAKE_VERSION;
}

const void* const fakeTable[] = {
    reinterpret_cast<const void*>(&Nothing),
    reinterpret_cast<const void*>(&Nothing),
    reinterpret_cast<const void*>(&OtherVersion),
};

} // namespace

FAKE_EXPORT QImage* GetToolbarBitmap()
{
    return nullptr;
}

FAKE_EXPORT unsigned GetToolbarText(char16_t*, unsigned)
{
    return 0;
}

FAKE_EXPORT void* CreateExtensionObject()
{
    return new FakeObject{fakeTable};
}

FAKE_EXPORT void DeleteExtensionObject(void* object)
{
    delete static_cast<FakeObject*>(object);
}

FAKE_EXPORT unsigned GetDescription(char16_t*, unsigned)
{
    return 0;
}
