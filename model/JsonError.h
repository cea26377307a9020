#pragma once

#include <QString>

// Where a JSON text is wrong and why, for a one-line message.
struct CJsonError
{
    // Byte offset into the text where the fault was found.
    qsizetype offset = 0;
    // 1-based. The column (in characters) is set for faults of the grammar;
    // a wrong value is named by its line and path alone.
    int line = 0;
    int column = 0;
    // Where the value sits, such as "items[2].color"; empty at the top.
    QString path;
    QString message;

    // "NAME:LINE:COLUMN: MESSAGE" for the grammar, "NAME:LINE: PATH: MESSAGE"
    // for a value. Never holds a line break: the texts quoted in a message
    // are escaped.
    QString Format(const QString& name) const;
};

// Thrown by the JSON readers; callers turn it into a result.
class CJsonException
{
public:
    explicit CJsonException(CJsonError e) : error(std::move(e)) {}
    CJsonError error;
};
