#pragma once

#include "platform/Rect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A command's own arguments, split into plain words and "--name VALUE" /
// "--name=VALUE" options. The options named as flags take no value; they
// appear among the options with an empty one.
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

// False with a message for people when an option lacks its value or a flag
// is given one.
bool SplitCommandArguments(const QStringList& args, CCommandArguments& out, QString* error,
                           const QStringList& flags = {});

// "L,T,R,B" with R >= L and B >= T.
std::optional<RECT> ParseRectArgument(const QString& text);
