#pragma once

#include "host/ModuleLoader.h"
#include "host/ScriptOperations.h"

#include <QByteArray>
#include <QString>

class QIODevice;

#include <functional>

// Runs script lines against one object of a loaded module: each line one
// interface call (or New / Store / Load / Draw), its result printed as
// plain text or as one JSON object a line. A failed call is reported and
// the script goes on.
class CScriptRunner : private CScriptSession
{
public:
    using Sink = std::function<void(const QByteArray&)>;

    // `output` receives results, `errors` one line of text per problem
    // (without a line end or program name).
    CScriptRunner(const CModuleLoader& module, bool json, Sink output, Sink errors);

    // Runs the script to its end; `name` labels error lines. Returns the
    // exit status: 1 when any call failed or any line could not be read,
    // else 0.
    int Run(QIODevice& source, const QString& name);

    // Runs one line (without its line end). False when it failed.
    bool RunLine(const QString& line);

private:
    CTessalyExtension& Object() override;
    void Renew() override;
    int LinkCount() override;

    void ReportError(const QString& op, const QString& message);

    const CModuleLoader& module;
    bool json;
    Sink output;
    Sink errors;
    CModuleLoader::ExtensionPtr object;
    QString location;
    // The link count while only link calls run; -1 when it must be asked.
    int linkCount = -1;
};
