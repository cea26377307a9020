// The built module as a host sees it: loaded with the host's loader, reached
// only through its five exports and the interface's table of operations.
// This program links no module code.
#include "host/ModuleLoader.h"
#include "platform/Archive.h"
#include "tests/platform/ArchiveBytes.h"
#include "tests/support/ElfSymbols.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString modulePath = QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx");

CModuleLoader& Module()
{
    static CModuleLoader loader;
    static const bool loaded = [] {
        QString error;
        const bool ok = loader.Load(modulePath, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }();
    EXPECT_TRUE(loaded);
    return loader;
}

// The names the file's dynamic symbol table defines, read from its ELF
// section headers.
std::set<std::string> DefinedDynamicSymbols(const QByteArray& file)
{
    std::set<std::string> names;
    ForEachElfSymbol(file, SHT_DYNSYM, [&](const Elf64_Sym& symbol, const char* name) {
        if (symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0)
            names.insert(name);
    });
    return names;
}

TEST(ModuleInterface, ExportsExactlyTheFiveEntryPoints)
{
    QFile file(modulePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << modulePath.toStdString();
    const std::set<std::string> expected{"GetToolbarBitmap", "GetToolbarText",
                                         "CreateExtensionObject", "DeleteExtensionObject",
                                         "GetDescription"};
    EXPECT_EQ(DefinedDynamicSymbols(file.readAll()), expected);
}

TEST(ModuleInterface, LoaderReportsMissingModulesAndExports)
{
    CModuleLoader loader;
    QString error;
    EXPECT_FALSE(loader.Load(QStringLiteral("/nonexistent/Orvalle.uqvx"), &error));
    EXPECT_EQ(error, u"module /nonexistent/Orvalle.uqvx not found");
    // A real shared library without the exports.
    EXPECT_FALSE(loader.Load(QStringLiteral(QT_CORE_LIBRARY), &error));
    EXPECT_TRUE(error.contains(u"does not export GetToolbarBitmap")) << error.toStdString();
    EXPECT_FALSE(loader.IsLoaded());
}

// The probe object is asked nothing but its version and deleted through the
// module; a module that speaks another version is refused and left unused.
TEST(ModuleInterface, LoaderRefusesAnotherInterfaceVersion)
{
    CModuleLoader loader;
    QString error;
    const QString fake = QStringLiteral(FAKE_MODULE);
    EXPECT_FALSE(loader.Load(fake, &error));
    EXPECT_EQ(error,
              QStringLiteral("module %1 speaks interface version 9; this host needs 10").arg(fake));
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(loader.Create(), nullptr);
}

struct BufferRow
{
    const char* name;
    bool description; // else the toolbar caption
    unsigned maxLength;
    const char16_t* written; // null: nothing written
    unsigned result;
};

class TextExports : public testing::TestWithParam<BufferRow>
{
};

TEST_P(TextExports, CopyAtMostMaxLengthMinusOneAndANul)
{
    const BufferRow& row = GetParam();
    char16_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), char16_t(0xAAAA));
    auto fn = row.description ? Module().getDescription : Module().getToolbarText;
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(buffer, row.maxLength), row.result);
    if (!row.written) {
        EXPECT_EQ(buffer[0], 0xAAAA);
        return;
    }
    const QString written = QString::fromUtf16(row.written);
    EXPECT_EQ(QString::fromUtf16(buffer), written);
    // Nothing past the NUL is touched.
    EXPECT_EQ(buffer[written.size() + 1], 0xAAAA);
}

INSTANTIATE_TEST_SUITE_P(ModuleInterface, TextExports,
                         testing::Values(BufferRow{"captionNoBuffer", false, 0, nullptr, 0},
                                         BufferRow{"captionOneUnit", false, 1, u"", 1},
                                         BufferRow{"captionShort", false, 4, u"Orv", 4},
                                         BufferRow{"captionOneShort", false, 7, u"Orvall", 7},
                                         BufferRow{"captionExact", false, 8, u"Orvalle", 7},
                                         BufferRow{"captionLarge", false, 64, u"Orvalle", 7},
                                         BufferRow{"descriptionNoBuffer", true, 0, nullptr, 0},
                                         BufferRow{"descriptionAsLongAsText", true, 31,
                                                   u"Implements an animated Orvalle", 31},
                                         BufferRow{"descriptionOneLonger", true, 32,
                                                   u"Implements an animated Orvalle.", 31},
                                         BufferRow{"descriptionLarge", true, 64,
                                                   u"Implements an animated Orvalle.", 31}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ModuleInterface, ToolbarBitmapIsAGrayPictureTheCallerOwns)
{
    // Each call hands out a new image: the module's resources are there
    // although this program links none of them.
    std::unique_ptr<QImage> image(Module().getToolbarBitmap());
    std::unique_ptr<QImage> second(Module().getToolbarBitmap());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(image.get(), second.get());
    EXPECT_EQ(image->size(), QSize(16, 16));
    EXPECT_GE(image->depth(), 24);
    EXPECT_TRUE(image->allGray());
    // Circles, not a flat square: the center differs from the ring around it.
    std::set<QRgb> shades;
    for (int x = 0; x < 16; ++x)
        shades.insert(image->pixel(x, 8));
    EXPECT_GE(shades.size(), 3u);
}

TEST(ModuleInterface, DeleteIgnoresNull)
{
    Module().deleteExtensionObject(nullptr);
    auto object = Module().Create();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetVersion(), 10);
}

// Every trivial slot, called through the object's table as a host calls it.
TEST(ModuleInterface, TrivialSlotsBehaveAsTheInterfaceSays)
{
    auto object = Module().Create();
    ASSERT_NE(object, nullptr);
    CTessalyExtension& o = *object;

    EXPECT_EQ(o.GetVersion(), 10);
    const struct
    {
        const char* name;
        int (CTessalyExtension::*op)();
    } zeros[] = {
        {"GetAssetCount", &CTessalyExtension::GetAssetCount},
        {"GetDisplayMode", &CTessalyExtension::GetDisplayMode},
        {"UseDIV", &CTessalyExtension::UseDIV},
        {"IncludePngFix", &CTessalyExtension::IncludePngFix},
    };
    for (const auto& zero : zeros)
        EXPECT_EQ((o.*zero.op)(), 0) << zero.name;

    const struct
    {
        const char* name;
        QString (CTessalyExtension::*op)();
    } empties[] = {
        {"GetBkColor", &CTessalyExtension::GetBkColor},
        {"GetStartofPageHTML", &CTessalyExtension::GetStartofPageHTML},
        {"GetBkImage", &CTessalyExtension::GetBkImage},
        {"GetBeginOfBodyHTML", &CTessalyExtension::GetBeginOfBodyHTML},
        {"GetEndOfBodyHTML", &CTessalyExtension::GetEndOfBodyHTML},
        {"GetUniqueName", &CTessalyExtension::GetUniqueName},
        {"GetTheme", &CTessalyExtension::GetTheme},
    };
    for (const auto& empty : empties) {
        SCOPED_TRACE(empty.name);
        QString first = (o.*empty.op)();
        EXPECT_TRUE(first.isEmpty());
        first += u"changed";
        EXPECT_TRUE((o.*empty.op)().isEmpty()) << "a result is a copy";
    }
    EXPECT_TRUE(o.GetAssetFileName(0).isEmpty());
    EXPECT_TRUE(o.GetAssetFileName(-7).isEmpty());

    int width = -5;
    int height = 1234;
    o.GetMinimumSize(width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);

    // The ignoring operations leave the stored settings as they were.
    const QByteArray before = StoreObject(o);
    o.SetUniqueName(u"name");
    o.SetAssetFileName(3, u"file.png");
    o.SetStyleSheet(u"body {}");
    o.SetRootFolder(u"/root");
    o.SetSharedFolder(u"/shared");
    EXPECT_EQ(StoreObject(o), before);

    // The host sees the object's data only through the operations: the
    // rectangle through the stylesheet, the id through the stored bytes, the
    // publish folders through the markup.
    const QString unmoved = o.GetCSS();
    const RECT bounds{10, 20, 110, 220};
    o.Move(&bounds);
    EXPECT_NE(o.GetCSS(), unmoved);

    // SetID is stored, and a later load replaces it.
    o.SetID(77);
    const QByteArray withId = StoreObject(o);
    EXPECT_EQ(withId.mid(4, 4).toHex(), "4d000000");
    EXPECT_EQ(LoadObject(o, before), 0);
    EXPECT_EQ(StoreObject(o).mid(4, 4).toHex(), "00000000");

    QStringList folders{QStringLiteral("jpg|images"), QStringLiteral("css|styles")};
    o.SetPublishFolders(folders);
    folders.clear(); // the object keeps its own copy
    o.SetURL(0, u"file://C:\\pics\\a.jpg");
    EXPECT_TRUE(o.GetHtml(u"").contains(u"href=\"./images/a.jpg\""_s))
        << o.GetHtml(u"").toStdString();
}

} // namespace
