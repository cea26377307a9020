// Loads arbitrary bytes into an object made by the module's own export, then
// asks it for every text a page is built from. Whatever the settings, each
// text is generated the same way twice, keeps the shape a page relies on,
// and stays within a size linear in the items and the texts stored.
#include "module/MenuExtension.h"
#include "platform/ObjectBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" CTessalyExtension* CreateExtensionObject();
extern "C" void DeleteExtensionObject(CTessalyExtension* object);

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "generators fuzz: %s\n", what);
    std::abort();
}

struct Deleter
{
    void operator()(CTessalyExtension* object) const { DeleteExtensionObject(object); }
};

void Expect(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::unique_ptr<CTessalyExtension, Deleter> object(CreateExtensionObject());
    Expect(object != nullptr, "the module made no object");
    try {
        LoadFromBytes(bytes, *object);
    } catch (const CArchiveException&) {
        // What was read before the fault stays: pages get built from
        // half-loaded objects too.
    }
    // The export made the object, so it is the module's implementation; its
    // settings bound what the texts may hold.
    CMenuExtension& o = static_cast<CMenuExtension&>(*object);
    const CMenuSettings& settings = o.Settings();
    const qsizetype items = settings.menuItems.GetSize();

    const QString css = o.GetCSS();
    Expect(css == o.GetCSS(), "the stylesheet differs from one call to the next");
    Expect(css.startsWith(u"#$ID$\r\n{\r\n   display: block;\r\n"), "the stylesheet lost its head");
    Expect(css.endsWith(u"}\r\n"), "the stylesheet ends inside a rule");
    if (items > 0)
        Expect(css.contains(QStringLiteral("#$ID$.open .circle%1:hover\r\n").arg(items)),
               "the last item has no rule");
    // The fixed text, the stored texts a few times each, and per item its
    // three rules with the end scale three times.
    const qsizetype cssBound =
        16384 + 6 * (settings.style.startScale.size() + settings.style.endScale.size()) +
        2 * settings.style.fontName.size() + items * (1024 + 3 * settings.style.endScale.size()) +
        4 * settings.style.triggerText.size();
    Expect(css.size() <= cssBound, "the stylesheet grew beyond the settings");

    for (int breakpoint : {-1, 0, 1, 2, 3, settings.currentBreakpoint}) {
        o.LoadBreakpointData(breakpoint, 0);
        const QString rule = o.GetBreakPointCSS(0, 0, breakpoint, 0);
        Expect(rule.isEmpty() || (rule.startsWith(u"#$ID$ .circle\r\n{\r\n   font-size: ") &&
                                  rule.endsWith(u"px;\r\n}\r\n") && rule.size() < 128),
               "a breakpoint rule is not one font size");
    }

    const QString html = o.GetHtml(u"");
    Expect(html == o.GetHtml(u""), "the markup differs from one call to the next");
    Expect(html.startsWith(u"<div id=\"$ID$\">\r\n") && html.endsWith(u"</a>\r\n</div>\r\n"),
           "the markup lost its container");
    if (items > 0)
        Expect(html.contains(QStringLiteral("<a class=\"circle circle%1\" href=\"").arg(items)),
               "the last item has no link");

    Expect(o.GetDocumentReadyScript().contains(u"toggleClass('open')"),
           "the script does not open the menu");
    QStringList fonts;
    o.IncludeFonts(fonts);
    QStringList resources;
    o.IncludeResource(resources);
    Expect(!resources.isEmpty(), "the page needs jQuery");
    return 0;
}
