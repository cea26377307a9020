#pragma once

#include <QList>
#include <QString>

// One word of a script line. A quoted token is a JSON string literal,
// already decoded; a file reference is "@PATH" or "@" and a literal, with
// the path in `text`.
struct CScriptToken
{
    enum Kind
    {
        word,
        quoted,
        fileReference
    };
    Kind kind = word;
    QString text;
    // The token as written, for messages and for paths.
    QString raw;
};

// Splits a script line into tokens separated by blanks or tabs. False with a
// message for people when a string literal is malformed.
bool TokenizeScriptLine(const QString& line, QList<CScriptToken>& tokens, QString* error);

// Decodes the JSON string literal that starts at `pos` (on its opening
// quote). On success `pos` is just past the closing quote.
bool DecodeJsonString(const QString& line, qsizetype& pos, QString& text, QString* error);
