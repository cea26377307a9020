/*
 * Finds the links and buttons in a page's top bar and words a warning when a pinned menu may cover
 * them. TopBarControls walks the Gumbo tree in page order and gives their names, and PinnedCorner
 * reads the menu's corner from the text of the stylesheet. CoveredControlsWarning joins the two
 * results and stays silent when either is empty. The walk shares one list and one `done` flag
 * through its recursion; the flag both stops it and tells whether a top bar was found.
 */
#include "publish/PageControls.h"

#include <gumbo.h>

#include <cstring>

namespace {

// Null means the attribute is absent. The text belongs to the parse tree and must not outlive it.
const char* Attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? attribute->value : nullptr;
}

// The namespace is compared too, so an "a" inside svg is not taken for an HTML link.
bool Is(const GumboNode* node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// Links and inputs are decided by their own attributes and never reach the role test: an "a" needs
// an href, and an input without a type is a text field. The role counts for the remaining
// elements, such as a div with role "button".
bool IsControl(const GumboNode* node)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return false;
    const GumboElement& element = node->v.element;
    if (Is(node, GUMBO_TAG_A))
        return Attribute(element, "href") != nullptr;
    if (Is(node, GUMBO_TAG_BUTTON))
        return true;
    if (Is(node, GUMBO_TAG_INPUT)) {
        const char* type = Attribute(element, "type");
        return type && (!strcasecmp(type, "button") || !strcasecmp(type, "submit") ||
                        !strcasecmp(type, "reset") || !strcasecmp(type, "image"));
    }
    const char* role = Attribute(element, "role");
    return role && (!strcasecmp(role, "button") || !strcasecmp(role, "link"));
}

// The blank after each piece keeps words of neighbouring elements apart: "Sign" and "in" in two
// spans read "Sign in". Name() collapses the surplus blanks.
void Text(const GumboNode* node, QString& words)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
        words += QString::fromUtf8(node->v.text.text) + u' ';
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        Text(static_cast<const GumboNode*>(children.data[i]), words);
}

QString Name(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    for (const char* attribute : {"aria-label", "title", "value", "alt"}) {
        if (const char* value = Attribute(element, attribute); value && *value)
            return QString::fromUtf8(value).simplified();
    }
    QString words;
    Text(node, words);
    words = words.simplified();
    // A link that holds only an icon has no words, so its address has to name it.
    if (words.isEmpty())
        if (const char* href = Attribute(element, "href"))
            words = QString::fromUtf8(href);
    // Text of 41 characters or more is cut to 39 and an ellipsis, 40 in all; exactly 40 stay
    // whole.
    return words.size() > 40 ? words.left(39) + u'…' : words;
}

struct Walker
{
    QStringList controls;
    bool done = false;

    void Visit(const GumboNode* node)
    {
        if (done || node->type != GUMBO_NODE_ELEMENT)
            return;
        // The top bar ends where the content begins; a footer is no top bar.
        if (Is(node, GUMBO_TAG_H1) || Is(node, GUMBO_TAG_MAIN)) {
            done = true;
            return;
        }
        // These subtrees are skipped whole, so a heading or main content inside them does not end
        // the top bar either.
        if (Is(node, GUMBO_TAG_FOOTER) || Is(node, GUMBO_TAG_TEMPLATE) ||
            Is(node, GUMBO_TAG_NOSCRIPT) || Is(node, GUMBO_TAG_HEAD))
            return;
        if (const char* role = Attribute(node->v.element, "role");
            role && !strcasecmp(role, "main")) {
            done = true;
            return;
        }
        // Nothing inside a control is visited, so a button role within a link is not listed a
        // second time.
        if (IsControl(node)) {
            controls << Name(node);
            return;
        }
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length && !done; ++i)
            Visit(static_cast<const GumboNode*>(children.data[i]));
    }
};

} // namespace

QStringList TopBarControls(const GumboInternalNode* document)
{
    Walker walker;
    if (!document)
        return {};
    const GumboVector& children = document->v.document.children;
    for (unsigned i = 0; i < children.length && !walker.done; ++i)
        walker.Visit(static_cast<const GumboNode*>(children.data[i]));
    // A page without a heading or main content has no top bar to tell apart.
    return walker.done ? walker.controls : QStringList();
}

// Works on the text, not on parsed CSS, and depends on the stylesheet's exact layout: the selector
// alone on its line, CRLF line ends and declarations indented by three blanks. Only the first rule
// with that opening is read.
QString PinnedCorner(const QString& css, const QString& id)
{
    const QString opening = u'#' + id + QStringLiteral("\r\n{\r\n");
    const qsizetype at = css.indexOf(opening);
    if (at < 0)
        return QString();
    const QString rule = css.mid(at, css.indexOf(u"}\r\n", at) - at);
    if (!rule.contains(QStringLiteral("position: fixed")))
        return QString();
    // The blanks before the name keep "margin-right: " and the like from matching. The order of
    // the tests matters: what has neither a right offset nor a calculated left one counts as top
    // left.
    if (rule.contains(QStringLiteral("   right: ")))
        return QStringLiteral("top right");
    if (rule.contains(QStringLiteral("   left: calc(")))
        return QStringLiteral("top center");
    return QStringLiteral("top left");
}

// For the centre the example is the middle entry: index 2 of five controls, index 1 of two. The
// empty test comes first because first(), last() and at() need an entry.
QString CoveredControlsWarning(const QString& page, const QString& corner,
                               const QStringList& controls)
{
    if (corner.isEmpty() || controls.isEmpty())
        return QString();
    // In a bar read from left to right, the last control sits at the right.
    const QString example = corner == u"top left"    ? controls.first()
                            : corner == u"top right" ? controls.last()
                                                     : controls.at(controls.size() / 2);
    // One arg() call fills all four places in a single pass, so a "%1" within a page's path or a
    // control's name stays as it is.
    return QStringLiteral("%1: the menu's button stays at the %2 of the window, where the "
                          "page's top bar has %3 (such as \"%4\") that it may cover; check the "
                          "page, or give the menu another alignment")
        .arg(page, corner,
             controls.size() == 1 ? QStringLiteral("a link or button")
                                  : QStringLiteral("%1 links or buttons").arg(controls.size()),
             example);
}
