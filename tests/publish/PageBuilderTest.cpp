// The one page builder: the generated page of publish --out and the blocks a
// site's page takes hold the same module texts, placeholders replaced, in
// their places; the blocks' hash changes with anything they hold.
#include "publish/PageBuilder.h"
#include "tests/publish/PublishFixture.h"

using namespace Qt::StringLiterals;

namespace {

// An object that returns a marked text from each operation a page carries,
// so that each one's place shows, and nothing from the rest.
class CMarkedObject final : public CTessalyExtension
{
public:
    QString GetCSS() override { return u"/*css $ID$*/\r\n"_s; }
    QString GetHeaderHtml() override { return u"<!--header-->\r\n"_s; }
    QString GetStartofPageHTML() override { return u"<!--start $ID$-->\r\n"_s; }
    QString GetBeginOfBodyHTML() override { return u"<!--begin-->\r\n"_s; }
    QString GetHtml(const char16_t*) override { return u"<nav id=\"$ID$\"></nav>\r\n"_s; }
    // Filled from the request's rectangle: {10, 20, 30, 40} gives "ready(10, 20);", so a swap of
    // left and top would show in the comparison.
    QString GetDocumentReadyScript() override { return u"ready($LEFT$, $TOP$);\r\n"_s; }
    QString GetEndOfBodyHTML() override { return u"<!--end-->\r\n"_s; }
    // Names the one library that the rows below look for. The object lists it whatever the request
    // says, so its absence from the light output is the builder's doing, not the object's.
    void IncludeResource(QStringList& resources) override
    {
        resources << u"jquery-1.12.4.min.js"_s;
    }

    // From here on the operations answer with empty strings, zeros or a bare 1, so no stray text
    // from them can slip into the exact comparisons below.
    int GetVersion() override { return 1; }
    void Draw(QPainter*, const RECT*) override {}
    void Properties(QWidget*) override {}
    int CopyFiles(const char16_t*, const char16_t*) override { return 1; }
    void Move(const RECT*) override {}
    void Serialize(CArchive&) override {}
    int GetAssetCount() override { return 0; }
    void GetMinimumSize(int&, int&) override {}
    QString GetBkColor() override { return {}; }
    QString GetUniqueName() override { return {}; }
    void SetUniqueName(const char16_t*) override {}
    void SetSiteStructure(const char16_t*) override {}
    void SetID(int) override {}
    int IncludePngFix() override { return 0; }
    int GetURLCount() override { return 0; }
    QString GetURL(int) override { return {}; }
    void SetURL(int, const char16_t*) override {}
    QString GetBkImage() override { return {}; }
    int GetDisplayMode() override { return 0; }
    QString GetAssetFileName(int) override { return {}; }
    void SetAssetFileName(int, const char16_t*) override {}
    QString GetTheme() override { return {}; }
    void SetPublishFolders(QStringList&) override {}
    void SetStyleSheet(const char16_t*) override {}
    void SetRootFolder(const char16_t*) override {}
    void SetSharedFolder(const char16_t*) override {}
    void IncludeFonts(QStringList&) override {}
    int UseDIV() override { return 0; }
    void LoadBreakpointData(int, int) override {}
    QString GetBreakPointCSS(int, int, int, int) override { return {}; }
};

using PageBuilder = PublishFixture;

// Runs the marked object through the builder as a whole generated page and as the blocks for a
// site's page, and compares the full text of both. Because whole strings are compared, a text that
// is missing, doubled or out of order fails, as does a changed line ending.
TEST_F(PageBuilder, BothFormsHoldEveryTextInItsPlace)
{
    // The enhancement loads jQuery itself (a light page names none) and
    // hands the ready script its own $.
    const struct
    {
        const char* name;
        bool light;
        // The %1 stands for the climb to the files. It is replaced by nothing for the generated
        // page and by "../../" for a page two folders down. In the light row the string is empty,
        // so the replacement leaves it empty.
        QString preload; // beside the page; a site's page climbs
        QString jQueryData;
    } rows[] = {
        {"default", false,
         u"<link rel=\"preload\" href=\"%1jquery-1.12.4.min.js\" as=\"script\">\r\n"_s,
         u" data-jquery=\"%1jquery-1.12.4.min.js\""_s},
        {"light", true, QString(), QString()},
    };
    // Each row gets a fresh object, request and builder, so nothing set for the default form can
    // carry over into the light one.
    for (const auto& row : rows) {
        CMarkedObject marked;
        CPublishRequest request = Request();
        request.elementId = u"nav"_s;
        request.rect = {10, 20, 30, 40};
        request.light = row.light;
        CPageBuilder builder(marked, request);
        QString error;
        // Prepare comes before any page, blocks or hash is asked of a builder throughout these
        // tests. The assertion ends the test on failure, since comparing output from an unprepared
        // builder would tell nothing.
        ASSERT_TRUE(builder.Prepare(u"index.html"_s, &error)) << error.toStdString();
        // Builds the expected script tags for a given climb, so one text serves both forms. The
        // inline script takes an existing window.orvalleReady or starts an empty list, so the push
        // works whether or not the enhancement has already set it. The row's jQuery text is copied
        // before the replacement because QString::replace changes the string it is called on, and
        // the row is used twice.
        const auto tags = [&](const QString& climb) {
            return u"<script src=\"%1orvalle-menu.js\" charset=\"utf-8\" data-orvalle-menu=\"nav\" "
                   "data-menu-label=\"Menu\""_s.arg(climb) +
                   QString(row.jQueryData).replace(u"%1"_s, climb) +
                   u"></script>\r\n<script>\r\n(window.orvalleReady = window.orvalleReady || "
                   "[]).push(['nav', function ($) {\r\n$(document).ready(function()\r\n{\r\n"
                   "ready(10, 20);\r\n});\r\n}]);\r\n</script>\r\n"_s;
        };
        const auto page = builder.GeneratedPage(u"index.html"_s, &error);
        ASSERT_TRUE(page) << row.name;
        // The generated page keeps everything beside itself, so both replacements use an empty
        // climb. The heading in the main element comes from the builder's frame, not from the
        // object; it must not turn up in the blocks compared further down.
        EXPECT_EQ(QString::fromUtf8(*page),
                  u"<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
                  "<title>Menu</title>\r\n<style>\r\n/*css nav*/\r\n</style>\r\n<!--header-->\r\n"
                  "<link rel=\"stylesheet\" href=\"orvalle-menu.css\">\r\n"_s +
                      QString(row.preload).replace(u"%1"_s, QString()) +
                      u"</head>\r\n<body>\r\n<!--start nav-->\r\n<!--begin-->\r\n"
                      "<nav id=\"nav\"></nav>\r\n"_s +
                      tags(QString()) +
                      u"<main>\r\n<h1 class=\"orvalle-visually-hidden\">Menu</h1>\r\n</main>\r\n"
                      "<!--end-->\r\n</body>\r\n</html>\r\n"_s)
            << row.name;

        // A site's page two folders down: the same texts, the files climbing.
        const CMenuInsertion insertion = builder.Insertion(2);
        // Glues the parts of a block together. Only the joined text and its order are checked, so
        // how a block is divided into parts may change without failing here.
        const auto join = [](const QList<CMenuInsertion::Part>& parts) {
            QString text;
            for (const auto& part : parts)
                text += part.text;
            return text;
        };
        // The doctype, charset, viewport and title of the generated page are absent, and the
        // style, header text and stylesheet link keep their order. Depth 2 puts "../../" before
        // each file name.
        EXPECT_EQ(join(insertion.head),
                  u"<style>\r\n/*css nav*/\r\n</style>\r\n<!--header-->\r\n"
                  "<link rel=\"stylesheet\" href=\"../../orvalle-menu.css\">\r\n"_s +
                      QString(row.preload).replace(u"%1"_s, u"../../"_s))
            << row.name;
        EXPECT_EQ(join(insertion.bodyStart),
                  u"<!--start nav-->\r\n<!--begin-->\r\n<nav id=\"nav\"></nav>\r\n"_s)
            << row.name;
        // The object's closing text follows the script tags directly, where the generated page has
        // its main element between the two.
        EXPECT_EQ(join(insertion.bodyEnd), tags(u"../../"_s) + u"<!--end-->\r\n"_s) << row.name;
    }

    // Plain: the module's own script tags and $(document).ready, as ever.
    CMarkedObject marked;
    CPublishRequest request = Request();
    request.elementId = u"nav"_s;
    request.rect = {10, 20, 30, 40};
    request.plain = true;
    // Cleared together with setting plain, so the request carries no enhancement for the builder
    // to link.
    request.enhancement.clear();
    CPageBuilder builder(marked, request);
    QString error;
    ASSERT_TRUE(builder.Prepare(u"index.html"_s, &error)) << error.toStdString();
    // Depth 1 gives a single "../" before the jQuery file name.
    const CMenuInsertion insertion = builder.Insertion(1);
    QString bodyEnd;
    for (const auto& part : insertion.bodyEnd)
        bodyEnd += part.text;
    // jQuery is now an ordinary script tag ahead of the ready script, which needs $ to exist when
    // it runs. There is no push into window.orvalleReady and no data attribute.
    EXPECT_EQ(bodyEnd, u"<script src=\"../jquery-1.12.4.min.js\"></script>\r\n<script>\r\n"
                       "$(document).ready(function()\r\n{\r\nready(10, 20);\r\n});\r\n</script>\r\n"
                       "<!--end-->\r\n"_s);
}

// The default object's three texts that only site pages used to carry are
// empty, so its generated page is what it always was: the module's texts
// and the page's own frame, nothing else.
TEST_F(PageBuilder, PlainPageIsTheModulesTextsInTheFrame)
{
    CPublishRequest request = Request();
    request.plain = true;
    request.enhancement.clear();
    // These three checks guard the comparison below: the expected page leaves no place for these
    // texts, so if one stopped being empty, the failure would be named here first.
    EXPECT_TRUE(object->GetStartofPageHTML().isEmpty());
    EXPECT_TRUE(object->GetBeginOfBodyHTML().isEmpty());
    EXPECT_TRUE(object->GetEndOfBodyHTML().isEmpty());
    // Places the object at the request's rectangle before its texts are read, so that the expected
    // texts and the builder's come from the same position.
    object->Move(&request.rect);
    // Replaces the id only. It has to be the element id that the fixture's request carries, or the
    // two pages would differ wherever $ID$ stood.
    const auto id = [](QString text) { return text.replace(u"$ID$"_s, u"menu1"_s); };
    // The module's texts are read from the object itself, so a change to them does not break this
    // test; only the frame is spelled out. In a generated plain page the jQuery tag stands in the
    // head before the style, while the blocks tested above carry it at the end of the body.
    const QString expected =
        u"<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title>Menu</title>\r\n<script src=\"jquery-1.12.4.min.js\"></script>\r\n<style>\r\n"_s +
        id(object->GetCSS()) + u"</style>\r\n"_s + id(object->GetHeaderHtml()) +
        u"</head>\r\n<body>\r\n"_s + id(object->GetHtml(u"")) +
        u"<script>\r\n$(document).ready(function()\r\n{\r\n"_s +
        id(object->GetDocumentReadyScript()) + u"});\r\n</script>\r\n</body>\r\n</html>\r\n"_s;
    CPageBuilder builder(*object, request);
    QString error;
    ASSERT_TRUE(builder.Prepare(u"index.html"_s, &error));
    EXPECT_EQ(builder.GeneratedPage(u"index.html"_s, &error), expected.toUtf8());
}

TEST_F(PageBuilder, TheBlocksHashFollowsWhatTheBlocksHold)
{
    // Builds a new request and builder for every hash, while the object is shared between the
    // calls. The check inside is an EXPECT because a fatal assertion can only be used in a
    // function returning void, and this lambda returns the hash.
    const auto hash = [&](const std::function<void(CPublishRequest&)>& change, int depth) {
        CPublishRequest request = Request();
        change(request);
        CPageBuilder builder(*object, request);
        QString error;
        EXPECT_TRUE(builder.Prepare(u"x"_s, &error));
        return builder.InsertionHash(depth);
    };
    const auto same = [](CPublishRequest&) {};
    // The reference value: an unchanged request at depth 0. Each later line alters one thing
    // against it.
    const quint64 base = hash(same, 0);
    EXPECT_EQ(hash(same, 0), base) << "the same in every run";
    EXPECT_NE(hash(same, 1), base) << "the files climb";
    EXPECT_NE(hash([](CPublishRequest& r) { r.elementId = u"menu2"_s; }, 0), base);
    EXPECT_NE(hash([](CPublishRequest& r) { r.menuLabel = u"Site"_s; }, 0), base);
    EXPECT_NE(hash([](CPublishRequest& r) { r.plain = true; }, 0), base);
    const QString link = u"https://example.com/other"_s;
    // Has to come last, because it changes the shared object and every hash taken afterwards would
    // include the new link. The address is kept in a named string so that the pointer from utf16()
    // stays valid during the call.
    object->SetURL(0, reinterpret_cast<const char16_t*>(link.utf16()));
    EXPECT_NE(hash(same, 0), base) << "the markup";
}

} // namespace
