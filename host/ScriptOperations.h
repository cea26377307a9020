#pragma once

#include "host/ScriptTokenizer.h"
#include "host/ScriptValue.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class CTessalyExtension;

// A call that could not be made or did not succeed; the message is for people.
class CScriptError
{
public:
    explicit CScriptError(QString text) : message(std::move(text)) {}
    QString message;
};

// The arguments of one line, consumed in order by the operation.
class CScriptArguments
{
public:
    CScriptArguments(QString operation, QString usage, QList<CScriptToken> tokens);

    int TakeInt();
    // A JSON string literal, or the UTF-8 text of the file named by @PATH.
    QString TakeString();
    // A path: one word as written, or a JSON string literal.
    QString TakePath();
    // Every remaining argument, each a string.
    QStringList TakeStrings();
    bool AtEnd() const { return next >= tokens.size(); }
    // Fails when arguments are left over.
    void Finish() const;

    [[noreturn]] void Fail(const QString& problem) const;

private:
    const CScriptToken& Take(const char* what);

    QString operation;
    QString usage;
    QList<CScriptToken> tokens;
    qsizetype next = 0;
};

// What an operation may do besides calling the object: replace it.
class CScriptSession
{
public:
    virtual ~CScriptSession() = default;
    virtual CTessalyExtension& Object() = 0;
    virtual void Renew() = 0;
    // The object's GetURLCount, asked once for a run of link calls: the
    // count walks every item, and only other calls change it.
    virtual int LinkCount() = 0;
};

struct CScriptOperation
{
    QString name;
    // The line's form, e.g. "SetURL INT STRING", for error messages.
    QString usage;
    std::function<CScriptValue(CScriptSession&, CScriptArguments&)> run;
};

// The operation of that name (case-sensitive), or null.
const CScriptOperation* FindScriptOperation(const QString& name);
const QList<CScriptOperation>& ScriptOperations();
