/*
 * Reads attributes by scanning the node's raw text anew on each call; the strings returned are
 * copies, so they outlive the next parse.
 */
#include "site/SiteNode.h"

#include "site/SiteStructure.h"

const QString CSiteNode::emptyName;

QString CSiteNode::GetAttribute(const QString& wanted) const
{
    QStringView found;
    bool present = false;
    CSiteStructure::ScanAttributes(attributeText.view(), [&](QStringView key, QStringView value) {
        if (key == wanted) {
            found = value;
            present = true;
        }
    });
    // A missing attribute and an empty one both give a null string; Attributes() keeps the key of
    // an empty one.
    return present && !found.isEmpty() ? found.toString() : QString();
}

QMap<QString, QString> CSiteNode::Attributes() const
{
    QMap<QString, QString> attributes;
    CSiteStructure::ScanAttributes(attributeText.view(), [&](QStringView key, QStringView value) {
        attributes.insert(key.toString(), value.toString());
    });
    return attributes;
}
