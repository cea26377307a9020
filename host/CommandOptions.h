#pragma once

#include "platform/Rect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A command's own arguments, split into plain words and "--name VALUE" /
// "--name=VALUE" options (every option takes a value).
struct CCommandArguments
{
    struct Option
    {
        QString name;
        QString value;
    };
    QStringList words;
    QList<Option> options;
};

// False with a message for people when an option lacks its value.
bool SplitCommandArguments(const QStringList& args, CCommandArguments& out, QString* error);

// "L,T,R,B" with R >= L and B >= T.
std::optional<RECT> ParseRectArgument(const QString& text);
