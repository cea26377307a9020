#include "host/CommandOptions.h"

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
    if (values[2] < values[0] || values[3] < values[1])
        return std::nullopt;
    return RECT{values[0], values[1], values[2], values[3]};
}
