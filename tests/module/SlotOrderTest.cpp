// The module's table of operations as a host reaches it: by slot number, not
// by the class declaration. Nothing here calls a virtual function through the
// extension's own header, so a reordered declaration shows up as a slot that
// answers with another operation's behaviour.
//
// Calls follow the Itanium C++ ABI on x86-64: the destructor takes two
// entries, `this` is the first argument, and a QString result goes through a
// hidden pointer passed before `this`.
#include "model/MenuSettings.h"
#include "module/MenuExtension.h"
#include "platform/Archive.h"
#include "platform/Rect.h"
#include "tests/platform/ArchiveBytes.h"
#include "tests/support/ElfSymbols.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>

// The raw calls and the record view cross a module boundary whose type
// information is hidden: the sanitizers' type checks cannot follow them.
#if defined(__clang__)
#define RAW_ABI_ACCESS __attribute__((no_sanitize("vptr", "function")))
#else
#define RAW_ABI_ACCESS __attribute__((no_sanitize("vptr")))
#endif

namespace {

using CreateFn = void* (*)();
using DeleteFn = void (*)(void*);

struct Module
{
    CreateFn create = nullptr;
    DeleteFn destroy = nullptr;
};

const QString modulePath = QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx");

const Module& LoadedModule()
{
    static QLibrary library(modulePath);
    static const Module module = [] {
        Module m;
        if (!library.load()) {
            ADD_FAILURE() << library.errorString().toStdString();
            return m;
        }
        m.create = reinterpret_cast<CreateFn>(library.resolve("CreateExtensionObject"));
        m.destroy = reinterpret_cast<DeleteFn>(library.resolve("DeleteExtensionObject"));
        return m;
    }();
    return module;
}

struct ObjectDeleter
{
    RAW_ABI_ACCESS void operator()(void* object) const { LoadedModule().destroy(object); }
};
using Object = std::unique_ptr<void, ObjectDeleter>;

RAW_ABI_ACCESS Object NewObject()
{
    const Module& module = LoadedModule();
    if (!module.create || !module.destroy)
        return nullptr;
    return Object(module.create());
}

void** Table(void* object)
{
    return *reinterpret_cast<void***>(object);
}

// Slot 0 holds the complete and the deleting destructor; later slots shift by one.
void* Entry(void* object, int slot)
{
    return Table(object)[slot == 0 ? 0 : slot + 1];
}

template<class R, class... Args> RAW_ABI_ACCESS R Call(void* object, int slot, Args... args)
{
    auto fn = reinterpret_cast<R (*)(void*, Args...)>(Entry(object, slot));
    return fn(object, args...);
}

template<class... Args> RAW_ABI_ACCESS QString CallString(void* object, int slot, Args... args)
{
    // The callee constructs the result in place. All-zero bytes are a null
    // QString, so a slot that writes nothing still leaves a destroyable value.
    alignas(QString) unsigned char storage[sizeof(QString)];
    std::memset(storage, 0, sizeof storage);
    auto fn = reinterpret_cast<void (*)(void*, void*, Args...)>(Entry(object, slot));
    fn(storage, object, args...);
    QString* result = std::launder(reinterpret_cast<QString*>(storage));
    QString value = *result;
    result->~QString();
    return value;
}

// The object's data, as the module built it: the interface pointer is the
// implementing object's, which holds the settings and the site structure.
RAW_ABI_ACCESS CMenuExtension& Extension(void* object)
{
    return *static_cast<CMenuExtension*>(static_cast<CTessalyExtension*>(object));
}

RAW_ABI_ACCESS CMenuSettings& Record(void* object)
{
    return Extension(object).Settings();
}

RAW_ABI_ACCESS CSiteStructure& Site(void* object)
{
    return Extension(object).SiteStructure();
}

enum class Kind
{
    Destructor,
    Version,
    Opaque,
    Html,
    CopyFiles,
    Move,
    Serialize,
    Zero,
    MinimumSize,
    Empty,
    IgnoresText,
    SiteStructure,
    SetId,
    UrlCount,
    GetUrl,
    SetUrl,
    AssetFileName,
    IgnoresAsset,
    ReadyScript,
    IncludeResource,
    PublishFolders,
    Css,
    IncludeFonts,
    LoadBreakpoint,
    BreakpointCss,
};

struct Slot
{
    const char* name;
    Kind kind;
};

// The host's table, first slot first: the position is the slot number.
constexpr Slot slotTable[] = {
    /*  0 */ {"Destructor", Kind::Destructor},
    /*  1 */ {"GetVersion", Kind::Version},
    /*  2 */ {"Draw", Kind::Opaque},
    /*  3 */ {"Properties", Kind::Opaque},
    /*  4 */ {"GetHtml", Kind::Html},
    /*  5 */ {"GetHeaderHtml", Kind::Empty},
    /*  6 */ {"CopyFiles", Kind::CopyFiles},
    /*  7 */ {"Move", Kind::Move},
    /*  8 */ {"Serialize", Kind::Serialize},
    /*  9 */ {"GetAssetCount", Kind::Zero},
    /* 10 */ {"GetMinimumSize", Kind::MinimumSize},
    /* 11 */ {"GetBkColor", Kind::Empty},
    /* 12 */ {"GetStartofPageHTML", Kind::Empty},
    /* 13 */ {"GetUniqueName", Kind::Empty},
    /* 14 */ {"SetUniqueName", Kind::IgnoresText},
    /* 15 */ {"SetSiteStructure", Kind::SiteStructure},
    /* 16 */ {"SetID", Kind::SetId},
    /* 17 */ {"IncludePngFix", Kind::Zero},
    /* 18 */ {"GetURLCount", Kind::UrlCount},
    /* 19 */ {"GetURL", Kind::GetUrl},
    /* 20 */ {"SetURL", Kind::SetUrl},
    /* 21 */ {"GetBkImage", Kind::Empty},
    /* 22 */ {"GetDisplayMode", Kind::Zero},
    /* 23 */ {"GetAssetFileName", Kind::AssetFileName},
    /* 24 */ {"SetAssetFileName", Kind::IgnoresAsset},
    /* 25 */ {"GetDocumentReadyScript", Kind::ReadyScript},
    /* 26 */ {"IncludeResource", Kind::IncludeResource},
    /* 27 */ {"GetTheme", Kind::Empty},
    /* 28 */ {"SetPublishFolders", Kind::PublishFolders},
    /* 29 */ {"SetStyleSheet", Kind::IgnoresText},
    /* 30 */ {"SetRootFolder", Kind::IgnoresText},
    /* 31 */ {"SetSharedFolder", Kind::IgnoresText},
    /* 32 */ {"GetBeginOfBodyHTML", Kind::Empty},
    /* 33 */ {"GetEndOfBodyHTML", Kind::Empty},
    /* 34 */ {"GetCSS", Kind::Css},
    /* 35 */ {"IncludeFonts", Kind::IncludeFonts},
    /* 36 */ {"UseDIV", Kind::Zero},
    /* 37 */ {"LoadBreakpointData", Kind::LoadBreakpoint},
    /* 38 */ {"GetBreakPointCSS", Kind::BreakpointCss},
};
constexpr int slotCount = int(std::size(slotTable));

// Checks that need a second operation reach it through the same table.
int SlotOf(Kind kind)
{
    for (int slot = 0; slot < slotCount; ++slot)
        if (slotTable[slot].kind == kind)
            return slot;
    return -1;
}

RAW_ABI_ACCESS QByteArray Store(void* object)
{
    return StoreWith([object](CArchive& ar) { Call<void>(object, SlotOf(Kind::Serialize), &ar); });
}

QString GetUrl(void* object, int index)
{
    return CallString(object, SlotOf(Kind::GetUrl), index);
}

void SetUrl(void* object, int index, const char16_t* url)
{
    Call<void>(object, SlotOf(Kind::SetUrl), index, url);
}

RAW_ABI_ACCESS void CheckSlot(void* o, int s, Kind kind)
{
    switch (kind) {
    case Kind::Destructor: {
        void** table = Table(o);
        EXPECT_NE(table[0], nullptr);
        EXPECT_NE(table[1], nullptr);
        EXPECT_NE(table[0], table[1]);
        break;
    }
    case Kind::Version:
        EXPECT_EQ(Call<int>(o, s), 10);
        break;
    case Kind::Opaque:
        // Draw and Properties need a painter or open a dialog: check only
        // that they are real, separate entries.
        EXPECT_NE(Entry(o, s), nullptr);
        for (int other = 0; other < slotCount; ++other) {
            if (slotTable[other].kind == Kind::Opaque && other != s) {
                EXPECT_NE(Entry(o, s), Entry(o, other));
            }
        }
        break;
    case Kind::Html: {
        const QString html = CallString(o, s, u"");
        EXPECT_TRUE(html.startsWith(u"<div id=\"$ID$\">\r\n")) << html.toStdString();
        EXPECT_TRUE(html.contains(u"<div>Email</div>")) << html.toStdString();
        break;
    }
    case Kind::CopyFiles: {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.path() + u'/';
        EXPECT_EQ(Call<int>(o, s, path.utf16(), u""), 1);
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
        break;
    }
    case Kind::Move: {
        const QString before = CallString(o, SlotOf(Kind::Css));
        const RECT bounds{10, 20, 110, 220};
        Call<void>(o, s, &bounds);
        EXPECT_NE(CallString(o, SlotOf(Kind::Css)), before);
        EXPECT_EQ(Record(o).rect, bounds);
        break;
    }
    case Kind::Serialize: {
        const QByteArray bytes = Store(o);
        ASSERT_GT(bytes.size(), 8);
        // Format version 100, then the id of a new object.
        EXPECT_EQ(bytes.left(8).toHex(), "6400000000000000");
        break;
    }
    case Kind::Zero:
        EXPECT_EQ(Call<int>(o, s), 0);
        break;
    case Kind::MinimumSize: {
        int width = -5;
        int height = 1234;
        Call<void>(o, s, &width, &height);
        EXPECT_EQ(width, 16);
        EXPECT_EQ(height, 16);
        break;
    }
    case Kind::Empty: {
        QString first = CallString(o, s);
        EXPECT_TRUE(first.isEmpty()) << first.toStdString();
        first += u"changed";
        EXPECT_TRUE(CallString(o, s).isEmpty());
        break;
    }
    case Kind::IgnoresText: {
        const QByteArray before = Store(o);
        Call<void>(o, s, u"<a><b/></a>");
        EXPECT_EQ(Store(o), before);
        // Not the site structure operation, whose tree is not archived.
        EXPECT_TRUE(Site(o).structureText.isEmpty());
        break;
    }
    case Kind::SiteStructure:
        Call<void>(o, s, u"<a><b/></a>");
        EXPECT_EQ(Site(o).structureText, u"<a><b/></a>");
        break;
    case Kind::SetId:
        Call<void>(o, s, 77);
        EXPECT_EQ(Store(o).mid(4, 4).toHex(), "4d000000");
        break;
    case Kind::UrlCount:
        EXPECT_EQ(Call<int>(o, s), 5);
        break;
    case Kind::GetUrl:
        EXPECT_TRUE(CallString(o, s, 0).isEmpty());
        SetUrl(o, 0, u"http://x");
        EXPECT_EQ(CallString(o, s, 0), u"http://x");
        EXPECT_TRUE(CallString(o, s, 1).isEmpty());
        EXPECT_TRUE(CallString(o, s, 5).isEmpty());
        break;
    case Kind::SetUrl: {
        const QByteArray before = Store(o);
        Call<void>(o, s, 4, u"http://y");
        EXPECT_EQ(GetUrl(o, 4), u"http://y");
        EXPECT_TRUE(GetUrl(o, 0).isEmpty());
        EXPECT_NE(Store(o), before);
        break;
    }
    case Kind::AssetFileName:
        EXPECT_TRUE(CallString(o, s, 0).isEmpty());
        EXPECT_TRUE(CallString(o, s, -7).isEmpty());
        break;
    case Kind::IgnoresAsset: {
        const QByteArray before = Store(o);
        Call<void>(o, s, 0, u"http://z");
        Call<void>(o, s, 3, u"file.png");
        EXPECT_EQ(Store(o), before);
        break;
    }
    case Kind::ReadyScript: {
        const QString script = CallString(o, s);
        EXPECT_TRUE(script.startsWith(u"   $('#$ID$ .circle-trigger')")) << script.toStdString();
        EXPECT_TRUE(script.contains(u"toggleClass('open')"));
        break;
    }
    case Kind::IncludeResource: {
        QStringList list{QStringLiteral("a.js")};
        Call<void>(o, s, &list);
        EXPECT_EQ(list,
                  (QStringList{QStringLiteral("a.js"), QStringLiteral("jquery-1.12.4.min.js")}));
        break;
    }
    case Kind::PublishFolders: {
        // Visible through the markup: a file link resolves into the folder
        // the layout gives its type.
        SetUrl(o, 0, u"file://C:\\pics\\a.jpg");
        QStringList folders{QStringLiteral("jpg|images")};
        Call<void>(o, s, &folders);
        EXPECT_EQ(folders, QStringList{QStringLiteral("jpg|images")});
        const QString html = CallString(o, SlotOf(Kind::Html), u"");
        EXPECT_TRUE(html.contains(u"href=\"./images/a.jpg\"")) << html.toStdString();
        break;
    }
    case Kind::Css: {
        const QString css = CallString(o, s);
        EXPECT_FALSE(css.isEmpty());
        EXPECT_TRUE(css.contains(u"$ID$"));
        break;
    }
    case Kind::IncludeFonts: {
        QStringList list;
        Call<void>(o, s, &list);
        EXPECT_EQ(list, QStringList{QStringLiteral("Arial")});
        break;
    }
    case Kind::LoadBreakpoint:
        Record(o).breakpointData.insert(QStringLiteral("3"), QStringLiteral("14"));
        Call<void>(o, s, 3, 0);
        EXPECT_EQ(Record(o).currentBreakpoint, 3);
        EXPECT_EQ(Record(o).style.fontSize, 14);
        break;
    case Kind::BreakpointCss:
        // The default entry is automatic: nothing to add.
        EXPECT_TRUE(CallString(o, s, 0, 0, -1, 0).isEmpty());
        Record(o).breakpointData.insert(QStringLiteral("2"), QStringLiteral("14"));
        EXPECT_EQ(CallString(o, s, 5, 6, 2, 7),
                  u"#$ID$ .circle\r\n{\r\n   font-size: 19px;\r\n}\r\n");
        break;
    }
}

class SlotOrder : public testing::TestWithParam<int>
{
};

TEST_P(SlotOrder, SlotAnswersWithItsOperation)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the raw calls follow the x86-64 System V convention";
#endif
    Object object = NewObject();
    ASSERT_NE(object, nullptr);
    const int slot = GetParam();
    SCOPED_TRACE(slotTable[slot].name);
    CheckSlot(object.get(), slot, slotTable[slot].kind);
}

INSTANTIATE_TEST_SUITE_P(Module, SlotOrder, testing::Range(0, slotCount),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::to_string(row.param) + "_" + slotTable[row.param].name;
                         });

// Demangled names of the module's local function symbols by address relative
// to its load base; empty when the file carries no symbol table (stripped).
std::map<quintptr, std::set<std::string>> FunctionSymbols(const QByteArray& file)
{
    std::map<quintptr, std::set<std::string>> names;
    ForEachElfSymbol(file, SHT_SYMTAB, [&](const Elf64_Sym& symbol, const char* name) {
        if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0)
            return;
        int status = 0;
        char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        if (status == 0 && plain)
            names[quintptr(symbol.st_value)].insert(plain);
        std::free(plain);
    });
    return names;
}

// Behaviour cannot tell apart the slots that answer alike (the empty texts,
// the zeros, the ignoring setters); the symbol table names every entry.
TEST(SlotOrderNames, EveryEntryIsTheNamedOperation)
{
    QFile file(modulePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << modulePath.toStdString();
    const auto symbols = FunctionSymbols(file.readAll());
    if (symbols.empty())
        GTEST_SKIP() << "the module carries no symbol table";
    Object object = NewObject();
    ASSERT_NE(object, nullptr);

    const auto namesAt = [&](void* entry) {
        Dl_info info{};
        if (!dladdr(entry, &info) || !info.dli_fbase)
            return std::set<std::string>{};
        const auto found = symbols.find(reinterpret_cast<quintptr>(entry) -
                                        reinterpret_cast<quintptr>(info.dli_fbase));
        return found == symbols.end() ? std::set<std::string>{} : found->second;
    };
    const auto names = [](const std::set<std::string>& set) {
        std::string joined;
        for (const std::string& name : set)
            joined += name + "; ";
        return joined;
    };
    const auto holds = [](const std::set<std::string>& set, const std::string& prefix) {
        for (const std::string& name : set)
            if (name.rfind(prefix, 0) == 0)
                return true;
        return false;
    };

    // The entries are the implementing class's overriders.
    const std::string destructor = "CMenuExtension::~CMenuExtension(";
    for (int index : {0, 1}) {
        const auto found = namesAt(Table(object.get())[index]);
        EXPECT_TRUE(holds(found, destructor)) << "entry " << index << ": " << names(found);
    }
    for (int slot = 1; slot < slotCount; ++slot) {
        const auto found = namesAt(Entry(object.get(), slot));
        EXPECT_TRUE(holds(found, std::string("CMenuExtension::") + slotTable[slot].name + "("))
            << "slot " << slot << " " << slotTable[slot].name << ": " << names(found);
    }
}

} // namespace
