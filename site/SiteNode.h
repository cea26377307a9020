#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

// One element of the site description: its name, the text of its attributes
// and its children in text order. A node does not own memory of its own: the
// structure that parsed it keeps every node and the text its names and
// attributes point into, and frees them all at once, so no subtree is ever
// torn down recursively and a large site costs few allocations.
class CSiteNode
{
public:
    CSiteNode(const CSiteNode&) = delete;
    CSiteNode& operator=(const CSiteNode&) = delete;

    // Element name as written, case kept.
    const QString& TagName() const { return name ? *name : emptyName; }
    // The tag's text after the element name, trimmed of white space.
    QString AttributeText() const { return attributeText.toString(); }
    // The trimmed text that stood last before a tag while this element was
    // the current one.
    QString InnerText() const { return innerText.toString(); }

    // The value stored under `name` (exact case), or an empty string. Values
    // are in double quotes; a later value replaces an earlier one.
    QString GetAttribute(const QString& name) const;
    // Every attribute, name → value.
    QMap<QString, QString> Attributes() const;

    CSiteNode* Parent() const { return parent; }
    CSiteNode* FirstChild() const { return firstChild; }
    CSiteNode* NextSibling() const { return nextSibling; }

private:
    friend class CSiteStructure;

    // A piece of text owned by the structure.
    struct Span
    {
        const QChar* data = nullptr;
        qsizetype size = 0;
        QString toString() const { return size ? QString(data, size) : QString(); }
        QStringView view() const { return QStringView(data, size); }
    };

    CSiteNode() = default;
    CSiteNode(CSiteNode&&) = default;
    CSiteNode& operator=(CSiteNode&&) = default;
    void Reset() { *this = CSiteNode(); }

    static const QString emptyName;

    const QString* name = nullptr; // interned by the structure; null: empty
    Span attributeText;
    Span innerText;
    CSiteNode* parent = nullptr;
    CSiteNode* firstChild = nullptr;
    CSiteNode* lastChild = nullptr;
    CSiteNode* nextSibling = nullptr;
    // The next child of the walk GetFirstChild started; null once the walk is
    // over or before one was started.
    CSiteNode* childCursor = nullptr;
};
