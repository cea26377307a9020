// Loads arbitrary bytes into an object made by the module's own export, then
// asks it for every text a page is built from. Whatever the settings, each
// text is generated the same way twice, keeps the shape a page relies on,
// and stays within a size linear in the items and the texts stored. No
// stored text can break out of where it stands: the stylesheet reads as the
// same rules and declarations as with plain texts (and never ends its style
// element), and every link and target stays inside its attribute.
#include "module/MenuExtension.h"
#include "platform/ObjectBytes.h"
#include "site/Links.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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

// The stylesheet as a browser reads it (the tokenizer of CSS Syntax Level 3
// and its blocks), cut down to its frame: every "{", "}" and ";" outside
// brackets and parentheses, in order, and whether the text ended inside a
// comment, string, address or block. Texts that cannot break out of their
// declarations leave the frame as plain texts do.
class CCssFrame
{
public:
    explicit CCssFrame(QString text) : css(std::move(text).replace(u"\r\n"_qs, u"\n"_qs))
    {
        css.replace(u'\r', u'\n').replace(u'\f', u'\n');
        Read();
    }

    QString frame;
    bool endedOpen = false;

private:
    QChar At(qsizetype i) const { return i < css.size() ? css[i] : QChar(); }
    bool AtEnd(qsizetype i) const { return i >= css.size(); }
    static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool IsHex(QChar c)
    {
        return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }
    static bool IsNameStart(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
               c.unicode() >= 0x80;
    }
    static bool IsName(QChar c) { return IsNameStart(c) || IsDigit(c) || c == u'-'; }
    bool IsEscape(qsizetype i) const
    {
        return At(i) == u'\\' && !AtEnd(i + 1) && At(i + 1) != u'\n';
    }
    bool StartsName(qsizetype i) const
    {
        if (At(i) == u'-')
            return IsNameStart(At(i + 1)) || At(i + 1) == u'-' || IsEscape(i + 1);
        return (!AtEnd(i) && IsNameStart(At(i))) || IsEscape(i);
    }
    // Past the escape whose backslash is at i - 1; its character into `name`.
    qsizetype SkipEscape(qsizetype i, QString* name = nullptr) const
    {
        if (!IsHex(At(i))) {
            if (name)
                *name += At(i);
            return i + 1;
        }
        uint code = 0;
        for (int n = 0; n < 6 && !AtEnd(i) && IsHex(At(i)); ++n, ++i)
            code = code * 16 + uint(QStringView(u"0123456789abcdef").indexOf(At(i).toLower()));
        if (name)
            *name += code < 0x80 ? QChar(char16_t(code)) : QChar(u'\uFFFD');
        if (At(i) == u' ' || At(i) == u'\t' || At(i) == u'\n')
            ++i;
        return i;
    }
    qsizetype SkipName(qsizetype i, QString* name) const
    {
        for (;;) {
            if (!AtEnd(i) && IsName(At(i))) {
                if (name)
                    *name += At(i);
                ++i;
            } else if (IsEscape(i)) {
                i = SkipEscape(i + 1, name);
            } else {
                return i;
            }
        }
    }
    void Emit(QChar c)
    {
        if (std::none_of(open.begin(), open.end(), [](QChar o) { return o != u'{'; }))
            frame += c;
    }
    void Open(QChar c) { open.push_back(c); }
    void Close(QChar closer)
    {
        const QChar opener = closer == u')' ? u'(' : closer == u']' ? u'[' : u'{';
        if (!open.empty() && open.back() == opener)
            open.pop_back();
    }

    void Read()
    {
        qsizetype i = 0;
        while (!AtEnd(i)) {
            const QChar c = At(i);
            if (c == u'/' && At(i + 1) == u'*') {
                const qsizetype end = css.indexOf(u"*/"_qs, i + 2);
                if (end < 0) {
                    endedOpen = true;
                    return;
                }
                i = end + 2;
            } else if (c == u'"' || c == u'\'') {
                for (++i;; ++i) {
                    if (AtEnd(i)) {
                        endedOpen = true;
                        return;
                    }
                    if (At(i) == c) {
                        ++i;
                        break;
                    }
                    if (At(i) == u'\n')
                        break; // a bad string; the line end is read on its own
                    if (At(i) == u'\\')
                        i = AtEnd(i + 1) ? i : At(i + 1) == u'\n' ? i + 1 : SkipEscape(i + 1) - 1;
                }
            } else if (IsDigit(c) || (c == u'.' && IsDigit(At(i + 1))) ||
                       ((c == u'+' || c == u'-') &&
                        (IsDigit(At(i + 1)) || (At(i + 1) == u'.' && IsDigit(At(i + 2)))))) {
                ++i;
                while (IsDigit(At(i)) || At(i) == u'.')
                    ++i;
                if (StartsName(i))
                    i = SkipName(i, nullptr); // a unit: never a function
                else if (At(i) == u'%')
                    ++i;
            } else if ((c == u'#' || c == u'@') && (IsName(At(i + 1)) || IsEscape(i + 1))) {
                i = SkipName(i + 1, nullptr); // a hash or an at-keyword: never a function
            } else if (StartsName(i)) {
                QString name;
                i = SkipName(i, &name);
                if (At(i) != u'(')
                    continue;
                ++i;
                if (name.compare(u"url"_qs, Qt::CaseInsensitive) != 0) {
                    Open(u'(');
                    continue;
                }
                qsizetype j = i;
                while (At(j) == u' ' || At(j) == u'\t' || At(j) == u'\n')
                    ++j;
                if (At(j) == u'"' || At(j) == u'\'') {
                    Open(u'(');
                    continue;
                }
                // An address runs to the first ")" that is no escape.
                for (i = j;; ++i) {
                    if (AtEnd(i)) {
                        endedOpen = true;
                        return;
                    }
                    if (At(i) == u')') {
                        ++i;
                        break;
                    }
                    if (IsEscape(i))
                        i = SkipEscape(i + 1) - 1;
                }
            } else if (c == u'(' || c == u'[' || c == u'{') {
                if (c == u'{')
                    Emit(c);
                Open(c);
                ++i;
            } else if (c == u')' || c == u']' || c == u'}') {
                if (c == u'}')
                    Emit(c);
                Close(c);
                ++i;
            } else if (c == u';') {
                Emit(c);
                ++i;
            } else if (IsEscape(i)) {
                i = SkipName(i, nullptr);
            } else {
                ++i;
            }
        }
        endedOpen = endedOpen || !open.empty();
    }

    QString css;
    std::vector<QChar> open;
};

// The stylesheet with the stored texts it holds made plain, for its frame.
QString PlainStylesheet(CMenuExtension& o)
{
    CMenuStyle& style = o.Settings().style;
    const CMenuStyle stored = style;
    style.fontName = u"x"_qs;
    style.startScale = u"1"_qs;
    style.endScale = u"1"_qs;
    const QString css = o.GetCSS();
    style = stored;
    return css;
}

// A value read back from between its quotes, as the page's parser reads it
// as far as quotes go.
QString Unquoted(QString value)
{
    return value.replace(u"&quot;"_qs, u"\""_qs);
}

// Walks the markup item by item: each anchor's link and target end at the
// quote the markup closes them with, and read back as the item's.
void ExpectItemsInTheirAttributes(const QString& html, const CMenuSettings& settings)
{
    qsizetype at = html.indexOf(u'\n') + 1;
    const auto expect = [&](const QString& text, const char* what) {
        Expect(QStringView(html).mid(at, text.size()) == text, what);
        at += text.size();
    };
    const auto attribute = [&](const QString& value, const char* what) {
        const qsizetype close = html.indexOf(u'"', at);
        Expect(close >= 0, what);
        Expect(Unquoted(html.mid(at, close - at)) == Unquoted(value), what);
        at = close + 1;
    };
    int number = 0;
    for (const CMenuItem& item : settings.menuItems) {
        expect(QStringLiteral("<a class=\"circle circle%1\" href=\"").arg(++number),
               "an item's anchor is not where it belongs");
        attribute(GetRealURL(settings, item.url), "a link ends outside its attribute");
        if (!item.target.isEmpty()) {
            expect(u" target=\""_qs, "the target is not the next attribute");
            attribute(item.target, "a target ends outside its attribute");
        }
        expect(u"><div>"_qs, "a link or a target added attributes to its anchor");
        expect(item.text, "the caption is not the item's");
        expect(u"</div></a>\r\n"_qs, "the anchor does not end after its caption");
    }
    expect(u"<a class=\"circle circle-trigger\">"_qs, "the trigger is not after the items");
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
    // An escape takes at most four characters.
    const qsizetype cssBound =
        16384 + 4 * 6 * (settings.style.startScale.size() + settings.style.endScale.size()) +
        4 * 2 * settings.style.fontName.size() +
        items * (1024 + 4 * 3 * settings.style.endScale.size()) +
        4 * settings.style.triggerText.size();
    Expect(css.size() <= cssBound, "the stylesheet grew beyond the settings");
    Expect(!css.contains(u'<'), "the stylesheet holds a \"<\", which may end its style element");
    const CCssFrame frame(css);
    const CCssFrame plainFrame(PlainStylesheet(o));
    Expect(!frame.endedOpen && !plainFrame.endedOpen,
           "the stylesheet ends inside a comment, string, address or block");
    Expect(frame.frame == plainFrame.frame,
           "a stored text changed the rules and declarations of the stylesheet");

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
    ExpectItemsInTheirAttributes(html, settings);

    Expect(o.GetDocumentReadyScript().contains(u"toggleClass('open')"),
           "the script does not open the menu");
    QStringList fonts;
    o.IncludeFonts(fonts);
    QStringList resources;
    o.IncludeResource(resources);
    Expect(!resources.isEmpty(), "the page needs jQuery");
    return 0;
}
