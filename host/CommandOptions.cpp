/*
 * Checks two kinds of command-line text, a rectangle's four edges and an element id, and words the
 * message for a bad id.
 */
#include "host/CommandOptions.h"

#include <QRegularExpression>

#include <QStringList>

std::optional<RECT> ParseRectArgument(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Equal edges pass, so "5,5,5,5" is an empty rectangle, while "5,5,4,9" is refused because its
    // right edge lies before its left.
    if (values[2] < values[0] || values[3] < values[1])
        return std::nullopt;
    return RECT{values[0], values[1], values[2], values[3]};
}

bool IsElementId(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    return pattern.match(text).hasMatch();
}

QString ElementIdError(const QString& text)
{
    return QStringLiteral("--id wants a letter followed by letters, digits, - or _, not \"%1\"")
        .arg(text);
}
