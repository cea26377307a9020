#include "publish/PageNesting.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsOneOf(QByteArrayView name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* candidate) { return name == QByteArrayView(candidate); });
}

// The elements whose entries the parser keeps to reopen them later.
constexpr std::array<const char*, 14> formattingNames{"a",      "b",      "big",  "code", "em",
                                                      "font",   "i",      "nobr", "s",    "small",
                                                      "strike", "strong", "tt",   "u"};

int FormattingIndex(QByteArrayView name)
{
    for (size_t i = 0; i < formattingNames.size(); ++i) {
        if (name == QByteArrayView(formattingNames[i]))
            return int(i);
    }
    return -1;
}

bool IsMarker(QByteArrayView name)
{
    return IsOneOf(name, {"td", "th", "caption", "applet", "marquee", "object", "template"});
}

bool IsVoid(QByteArrayView name, bool foreign)
{
    // Inside svg or math only the void elements that leave it are void.
    if (foreign)
        return IsOneOf(name, {"br", "embed", "hr", "img", "meta"});
    return IsOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame",
                          "hr", "image", "img", "input", "keygen", "link", "meta", "param",
                          "source", "track", "wbr"});
}

bool ClosesParagraph(QByteArrayView name)
{
    return IsOneOf(name, {"address", "article", "aside",  "blockquote", "center",   "details",
                          "dialog",  "dir",     "div",    "dl",         "fieldset", "figcaption",
                          "figure",  "footer",  "header", "hgroup",     "main",     "menu",
                          "nav",     "ol",      "p",      "section",    "summary",  "ul",
                          "h1",      "h2",      "h3",     "h4",         "h5",       "h6",
                          "pre",     "listing", "form",   "hr",         "xmp",      "plaintext",
                          "li",      "dd",      "dt"});
}

bool IsHeading(QByteArrayView name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

enum class Content
{
    Markup,
    Text,      // RCDATA or RAWTEXT: ends at its own end tag
    Script,    // like Text, with the escapes of script data
    NoScript,  // markup or text, depending on the parser
    Plaintext, // text to the end
};

Content ContentOf(QByteArrayView name)
{
    if (name == "script")
        return Content::Script;
    if (IsOneOf(name, {"style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"}))
        return Content::Text;
    if (name == "noscript")
        return Content::NoScript;
    if (name == "plaintext")
        return Content::Plaintext;
    return Content::Markup;
}

enum class Space
{
    Html,
    Svg,
    Math,
};

struct Entry
{
    QByteArray name;
    int weight = 1;
    bool marker = false;
    bool foreign = false; // counted in foreignOpen: svg, MathML, or either as far as is known
    Space space = Space::Html;
};

// Inside these, svg and MathML hold markup read as HTML. The same names in the
// other language are ordinary foreign elements.
bool IsIntegrationPoint(const Entry& entry)
{
    if (entry.space == Space::Svg)
        return IsOneOf(entry.name, {"foreignobject", "desc", "title"});
    if (entry.space == Space::Math)
        return IsOneOf(entry.name, {"mi", "mo", "mn", "ms", "mtext"});
    return false;
}

// How a start tag was put into the tree.
enum class Inserted
{
    Nothing, // void, or self-closing in svg or MathML
    Html,
    Foreign,   // its content is markup whatever its name
    Uncertain, // HTML or foreign: its content may be text or markup
};

// Start tags that end svg and MathML content.
bool LeavesForeign(QByteArrayView name)
{
    return IsOneOf(name,
                   {"b",       "big",   "blockquote", "body",   "br",     "center", "code", "dd",
                    "div",     "dl",    "dt",         "em",     "embed",  "h1",     "h2",   "h3",
                    "h4",      "h5",    "h6",         "head",   "hr",     "i",      "img",  "li",
                    "listing", "menu",  "meta",       "nobr",   "ol",     "p",      "pre",  "ruby",
                    "s",       "small", "span",       "strong", "strike", "sub",    "sup",  "table",
                    "tt",      "u",     "ul",         "var",    "font"});
}

class CModel
{
public:
    explicit CModel(QByteArrayView bytes) : page(bytes) { levels.push_back({}); }

    // Reads until the estimate passes `bound` or the work passes
    // `workLimit`; the highest estimate seen.
    int Measure(int bound, qint64 workLimit)
    {
        int highest = Estimate();
        for (qsizetype at = 0; at < page.size();) {
            at = Step(at);
            highest = std::max(highest, Estimate());
            // Every tag may make the parser scan its open elements.
            work += Estimate();
            if (highest > bound || work > workLimit)
                break;
            if (at < 0)
                break;
        }
        return highest;
    }

    qint64 Work() const { return work; }

private:
    // The open elements, the formatting entries the parser may reopen (each
    // may come back twice: as an entry and as a clone) and html, head, body.
    int Estimate() const { return depth + 2 * formatting + 3; }

    // Reads the token at `at`; returns where the next one starts, or -1 at
    // the end of what can be read as markup.
    qsizetype Step(qsizetype at)
    {
        if (page[at] != '<')
            return Skip(at, '<');
        const QByteArrayView rest = page.sliced(at);
        if (rest.startsWith("<!--")) {
            if (rest.startsWith("<!-->"))
                return at + 5;
            if (rest.startsWith("<!--->"))
                return at + 6;
            return After(at + 4, {"-->", "--!>"});
        }
        if (rest.startsWith("<![CDATA[")) {
            // Text up to "]]>" inside svg or math, a comment up to the first
            // ">" elsewhere: in between it may be markup or not.
            const qsizetype close = Skip(at, '>');
            const qsizetype end = After(at + 9, {"]]>"});
            Region(close, end < 0 ? page.size() : end);
            return end;
        }
        if (rest.startsWith("<!") || rest.startsWith("<?"))
            return Skip(at, '>') < 0 ? -1 : Skip(at, '>') + 1;
        if (rest.startsWith("</")) {
            if (rest.size() > 2 && rest[2] == '>')
                return at + 3;
            if (rest.size() > 2 && !IsAsciiLetter(rest[2]))
                return Skip(at, '>') < 0 ? -1 : Skip(at, '>') + 1;
        } else if (rest.size() < 2 || !IsAsciiLetter(rest[1])) {
            return at + 1;
        }
        const bool end = rest[1] == '/';
        QByteArray name;
        bool selfClosing = false;
        const qsizetype next = Tag(at + (end ? 2 : 1), name, selfClosing);
        if (next < 0)
            return -1; // a tag cut off by the end is dropped
        if (end) {
            Close(name, next == at + 2 + name.size() + 1);
            return next;
        }
        const Inserted inserted = Open(name, selfClosing);
        if (inserted == Inserted::Nothing || inserted == Inserted::Foreign)
            return next;
        return OpenContent(name, next, inserted == Inserted::Uncertain);
    }

    bool Void(QByteArrayView name) const { return IsVoid(name, Foreign() || Uncertain()); }
    // Whether the next token is read as svg or MathML content. Only while
    // not Uncertain(): an end tag may have closed svg or MathML elements in
    // ways this model does not follow.
    bool Foreign() const
    {
        return !stack.empty() && stack.back().space != Space::Html &&
               !IsIntegrationPoint(stack.back());
    }
    bool Uncertain() const { return uncertain && foreignOpen > 0; }
    bool Plain() const { return !Foreign() && !Uncertain(); }

    qsizetype Skip(qsizetype at, char c) const { return page.indexOf(c, at); }

    // After the first of `ends` at or after `from`; -1 without one. Each
    // later pattern is looked for only before the earliest found so far, so
    // the search reads the page once.
    qsizetype After(qsizetype from, std::initializer_list<const char*> ends) const
    {
        qsizetype best = -1;
        qsizetype bestEnd = -1;
        for (const char* end : ends) {
            const QByteArrayView within =
                best < 0 ? page.sliced(from) : page.sliced(from, best - from);
            const qsizetype found = within.indexOf(end);
            if (found >= 0) {
                best = from + found;
                bestEnd = best + qsizetype(qstrlen(end));
            }
        }
        return bestEnd;
    }

    // Reads a tag's name and attributes the way the tokenizer does; returns
    // the offset after its ">", or -1 when the page ends first.
    qsizetype Tag(qsizetype at, QByteArray& name, bool& selfClosing) const
    {
        const qsizetype size = page.size();
        while (at < size && !IsSpace(page[at]) && page[at] != '/' && page[at] != '>') {
            const char c = page[at++];
            name += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        for (;;) {
            bool slash = false;
            while (at < size && (IsSpace(page[at]) || page[at] == '/')) {
                slash = page[at] == '/';
                ++at;
            }
            if (at >= size)
                return -1;
            if (page[at] == '>') {
                selfClosing = slash;
                return at + 1;
            }
            // An attribute name; "=" can only start one.
            ++at;
            while (at < size && !IsSpace(page[at]) && page[at] != '/' && page[at] != '>' &&
                   page[at] != '=')
                ++at;
            while (at < size && IsSpace(page[at]))
                ++at;
            if (at >= size || page[at] != '=')
                continue;
            ++at;
            while (at < size && IsSpace(page[at]))
                ++at;
            if (at >= size)
                return -1;
            if (page[at] == '"' || page[at] == '\'') {
                const qsizetype close = page.indexOf(page[at], at + 1);
                if (close < 0)
                    return -1;
                at = close + 1;
            } else {
                while (at < size && !IsSpace(page[at]) && page[at] != '>')
                    ++at;
            }
        }
    }

    // What follows a start tag whose content may not be markup.
    qsizetype OpenContent(QByteArrayView name, qsizetype next, bool uncertainElement)
    {
        const Content content = ContentOf(name);
        if (content == Content::Markup)
            return next;
        if (content == Content::Plaintext && !uncertainElement) {
            Pop(); // nothing after it is markup
            return -1;
        }
        const qsizetype close = EndTag(name, next);
        const qsizetype stop = close < 0 ? page.size() : close;
        if (uncertainElement || content == Content::NoScript) {
            // Inside svg or math these are ordinary elements; the bound has
            // to hold either way.
            Region(next, stop);
            return close < 0 ? -1 : stop;
        }
        if (content == Content::Script)
            return ScriptEnd(next);
        Pop();
        return close < 0 ? -1 : AfterEndTag(close);
    }

    // After the end tag at `at`, which closed what is already popped: read
    // again, it would close an element of the same name further out (an
    // svg title around an HTML one).
    qsizetype AfterEndTag(qsizetype at) const
    {
        QByteArray name;
        bool selfClosing = false;
        return Tag(at + 2, name, selfClosing);
    }

    // Where a script's end tag is read, following the tokenizer's script
    // states exactly: "<!--" escapes, "<script" inside that escapes twice
    // (a "</script" there does not end it) until "</script" or "-->".
    qsizetype ScriptEnd(qsizetype from)
    {
        enum State
        {
            Data,
            Escaped,
            EscapedDash,
            EscapedDashDash,
            Double,
            DoubleDash,
            DoubleDashDash,
        };
        State state = Data;
        const qsizetype size = page.size();
        for (qsizetype at = from; at < size;) {
            const char c = page[at];
            const bool doubled = state >= Double;
            if (state == Data) {
                if (c == '<' && ScriptTagAt(at + 1, true)) {
                    Pop();
                    return AfterEndTag(at);
                }
                if (page.sliced(at).startsWith("<!--")) {
                    state = EscapedDashDash;
                    at += 4;
                    continue;
                }
                ++at;
                continue;
            }
            if (c == '-') {
                state = state == Escaped       ? EscapedDash
                        : state == Double      ? DoubleDash
                        : state == EscapedDash ? EscapedDashDash
                        : state == DoubleDash  ? DoubleDashDash
                                               : state;
                ++at;
                continue;
            }
            if (c == '>' && (state == EscapedDashDash || state == DoubleDashDash)) {
                state = Data;
                ++at;
                continue;
            }
            if (c == '<') {
                if (!doubled && ScriptTagAt(at + 1, true)) {
                    Pop();
                    return AfterEndTag(at);
                }
                if (!doubled && ScriptTagAt(at + 1, false)) {
                    state = Double;
                    at += 8; // the delimiter after the name is plain text
                    continue;
                }
                if (doubled && ScriptTagAt(at + 1, true)) {
                    state = Escaped;
                    at += 9;
                    continue;
                }
                state = doubled ? Double : Escaped;
                ++at;
                continue;
            }
            state = doubled ? Double : Escaped;
            ++at;
        }
        Pop();
        return -1;
    }

    // "script" (after "/" for an end tag) at `at`, in any case, followed by
    // a space, "/" or ">".
    bool ScriptTagAt(qsizetype at, bool end) const
    {
        if (end) {
            if (at >= page.size() || page[at] != '/')
                return false;
            ++at;
        }
        const qsizetype after = at + 6;
        if (after >= page.size() ||
            page.sliced(at, 6).compare(QByteArrayView("script"), Qt::CaseInsensitive) != 0)
            return false;
        return IsSpace(page[after]) || page[after] == '/' || page[after] == '>';
    }

    // The offset of `</name` (followed by a space, "/" or ">") at or after
    // `from`, or -1.
    qsizetype EndTag(QByteArrayView name, qsizetype from) const
    {
        for (qsizetype at = page.indexOf("</", from); at >= 0; at = page.indexOf("</", at + 2)) {
            const qsizetype after = at + 2 + name.size();
            if (after > page.size())
                return -1;
            if (page.sliced(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (after == page.size() || IsSpace(page[after]) || page[after] == '/' ||
                page[after] == '>')
                return at;
        }
        return -1;
    }

    // Bytes that may be markup or text: every start tag in them counts, no
    // end tag closes anything.
    void Region(qsizetype from, qsizetype to)
    {
        for (qsizetype at = page.indexOf('<', from); at >= 0 && at < to;
             at = page.indexOf('<', at + 1)) {
            if (at + 1 >= to || !IsAsciiLetter(page[at + 1]))
                continue;
            qsizetype end = at + 1;
            while (end < to && !IsSpace(page[end]) && page[end] != '/' && page[end] != '>')
                ++end;
            const QByteArray name = page.sliced(at + 1, end - at - 1).toByteArray().toLower();
            if (!Void(name))
                Push(name, Uncertain() || Foreign() ? Space::Svg : Space::Html);
            work += Estimate();
        }
    }

    Inserted Open(const QByteArray& name, bool selfClosing)
    {
        if (Uncertain()) {
            if (Void(name))
                return Inserted::Nothing;
            Push(name, Space::Svg);
            return Inserted::Uncertain;
        }
        if (Foreign()) {
            // <font> leaves only with a color, face or size attribute, which
            // this model does not read: from here on it cannot follow.
            if (name == "font") {
                uncertain = true;
                Push(name, Space::Svg);
                return Inserted::Uncertain;
            }
            if (LeavesForeign(name)) {
                while (Foreign())
                    Pop();
            } else {
                // Pushed and popped at once when self-closing.
                if (selfClosing)
                    return Inserted::Nothing;
                Push(name, stack.back().space);
                // Its content may be HTML or MathML, by an attribute.
                if (name == "annotation-xml")
                    uncertain = true;
                return Inserted::Foreign;
            }
        } else if (!stack.empty() && stack.back().space == Space::Math &&
                   (name == "mglyph" || name == "malignmark")) {
            // Stay MathML inside a text integration point.
            if (selfClosing)
                return Inserted::Nothing;
            Push(name, Space::Math);
            return Inserted::Foreign;
        }
        // In the body the parser drops these (outside a table, or once the
        // page has begun): the element it stands in, perhaps svg or MathML,
        // stays the one that holds what follows, which the model cannot tell.
        if (foreignOpen > 0 &&
            IsOneOf(name, {"html", "head", "body", "frameset", "frame", "form", "caption", "col",
                           "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"})) {
            uncertain = true;
            Push(name, Space::Svg);
            return Inserted::Uncertain;
        }
        if (name == "svg" || name == "math") {
            if (selfClosing)
                return Inserted::Nothing;
            Push(name, name == "svg" ? Space::Svg : Space::Math);
            return Inserted::Foreign;
        }
        // Closed by a start tag: only where the parser certainly does so.
        if (Top("p") && ClosesParagraph(name))
            Pop();
        if (IsHeading(name) && !stack.empty() && IsHeading(stack.back().name))
            Pop();
        if (name == "li" && Top("li"))
            Pop();
        if ((name == "dd" || name == "dt") && (Top("dd") || Top("dt")))
            Pop();
        if (Plain()) {
            if ((name == "td" || name == "th" || name == "tr") && (Top("td") || Top("th")))
                Pop();
            if (name == "tr" && Top("tr"))
                Pop();
            if ((name == "option" || name == "optgroup") && Top("option"))
                Pop();
            if (name == "optgroup" && Top("optgroup"))
                Pop();
            if (name == "a" && Top("a")) {
                Pop();
                Unlist(name);
            }
        }
        if (Void(name))
            return Inserted::Nothing;
        Push(name, Space::Html);
        return Inserted::Html;
    }

    // `bare`: the tag is "</name>" with nothing after the name.
    void Close(const QByteArray& name, bool bare)
    {
        Unlist(name);
        // Gumbo matches an end tag in svg or MathML by its source text, so
        // "</g >" closes no g there (a browser's parser closes it).
        if (Top(name) && (bare || stack.back().space == Space::Html))
            Pop();
        else if (foreignOpen > 0)
            uncertain = true; // it may close through svg or MathML elements
    }

    bool Top(QByteArrayView name) const { return !stack.empty() && stack.back().name == name; }

    void Push(const QByteArray& name, Space space)
    {
        Entry entry{name, name == "table" ? 3 : 1, IsMarker(name),
                    space != Space::Html || Uncertain(), space};
        if (entry.foreign)
            ++foreignOpen;
        if (const int index = FormattingIndex(name); index >= 0) {
            ++levels.back()[size_t(index)];
            ++formatting;
        }
        if (entry.marker)
            levels.push_back({});
        depth += entry.weight;
        stack.push_back(std::move(entry));
    }

    void Pop()
    {
        const Entry& entry = stack.back();
        if (entry.foreign && --foreignOpen == 0)
            uncertain = false;
        if (entry.marker) {
            // The parser clears these entries; keeping them errs high.
            const std::array<int, formattingNames.size()> inner = levels.back();
            levels.pop_back();
            for (size_t i = 0; i < inner.size(); ++i)
                levels.back()[i] += inner[i];
        }
        depth -= entry.weight;
        stack.pop_back();
    }

    // An end tag of a formatting element takes at most one entry off.
    void Unlist(QByteArrayView name)
    {
        if (const int index = FormattingIndex(name);
            index >= 0 && levels.back()[size_t(index)] > 0) {
            --levels.back()[size_t(index)];
            --formatting;
        }
    }

    QByteArrayView page;
    std::vector<Entry> stack;
    std::vector<std::array<int, formattingNames.size()>> levels;
    int depth = 0;
    int formatting = 0;
    int foreignOpen = 0; // entries marked foreign
    bool uncertain = false;
    qint64 work = 0;
};

} // namespace

bool CPageNesting::Exceeds(QByteArrayView page, int bound)
{
    return CModel(page).Measure(bound, std::numeric_limits<qint64>::max()) > bound;
}

int CPageNesting::Bound(QByteArrayView page, int cap)
{
    return CModel(page).Measure(cap, std::numeric_limits<qint64>::max());
}

qint64 CPageNesting::WorkLimit(qsizetype pageSize)
{
    return baseWork + workPerByte * qint64(pageSize);
}

CPageNesting::Verdict CPageNesting::Check(QByteArrayView page)
{
    CModel model(page);
    const qint64 workLimit = WorkLimit(page.size());
    if (model.Measure(limit, workLimit) > limit)
        return Verdict::TooDeep;
    if (model.Work() > workLimit)
        return Verdict::TooMuchWork;
    return Verdict::Fine;
}
