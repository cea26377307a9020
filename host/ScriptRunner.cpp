#include "host/ScriptRunner.h"

#include "host/HostOutput.h"
#include "platform/ArchiveException.h"

#include <QFileDevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include <exception>
#include <new>

CScriptRunner::CScriptRunner(const CModuleLoader& loader, bool jsonOutput, Sink out, Sink err)
    : module(loader), json(jsonOutput), output(std::move(out)), errors(std::move(err))
{
}

CTessalyExtension& CScriptRunner::Object()
{
    if (!object)
        Renew();
    return *object;
}

void CScriptRunner::Renew()
{
    linkCount = -1;
    // The old object goes first, as when the host replaces a page object.
    object.reset();
    object = module.Create();
    if (!object)
        throw CScriptError(QStringLiteral("the module could not create an object"));
}

int CScriptRunner::LinkCount()
{
    if (linkCount < 0)
        linkCount = Object().GetURLCount();
    return linkCount;
}

void CScriptRunner::ReportError(const QString& op, const QString& message)
{
    if (json)
        output(JsonErrorLine(op, message));
    QString line;
    if (!location.isEmpty())
        line += location + QStringLiteral(": ");
    if (!op.isEmpty())
        line += op + QStringLiteral(": ");
    // One line on stderr: characters that would break it or drive the
    // terminal (a path decoded from a string literal may hold any) are escaped.
    errors(PrintableText(line + message).toUtf8());
}

bool CScriptRunner::RunLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return true;

    // The name as written, for the report when the line cannot be read.
    static const QRegularExpression blank(QStringLiteral("[ \t]"));
    const QString opName = trimmed.section(blank, 0, 0);
    QList<CScriptToken> tokens;
    QString error;
    if (!TokenizeScriptLine(trimmed, tokens, &error)) {
        ReportError(opName, error);
        return false;
    }
    const CScriptToken head = tokens.takeFirst();
    const CScriptOperation* op =
        head.kind == CScriptToken::word ? FindScriptOperation(head.text) : nullptr;
    if (!op) {
        ReportError(head.raw, QStringLiteral("unknown operation"));
        return false;
    }

    // Reading and changing links keeps their number; anything else may not.
    if (op->name != u"GetURL" && op->name != u"SetURL")
        linkCount = -1;
    CScriptArguments args(op->name, op->usage, std::move(tokens));
    try {
        const CScriptValue result = op->run(*this, args);
        output(json ? JsonResultLine(op->name, result) : result.ToPlainText());
        return true;
    } catch (const CScriptError& e) {
        ReportError(op->name, e.message);
    } catch (const CArchiveException& e) {
        // Thrown inside the module and caught here by type.
        ReportError(op->name, e.Message());
    } catch (const std::bad_alloc&) {
        ReportError(op->name, QStringLiteral("out of memory: the call asks for more than this "
                                             "machine can give"));
    } catch (const std::exception& e) {
        ReportError(op->name,
                    QStringLiteral("unexpected exception: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportError(op->name, QStringLiteral("unexpected exception"));
    }
    return false;
}

int CScriptRunner::Run(QIODevice& source, const QString& name)
{
    bool failed = false;
    try {
        Renew();
    } catch (const CScriptError& e) {
        location = name;
        ReportError(QString(), e.message);
        return 1;
    }

    // Line by line, so that a driving process can read each result before
    // it sends the next line.
    int number = 0;
    for (;;) {
        QByteArray bytes = source.readLine();
        if (bytes.isEmpty())
            break;
        ++number;
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);

        location = QStringLiteral("%1:%2").arg(name).arg(number);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder(bytes);
        if (decoder.hasError()) {
            ReportError(QString(), QStringLiteral("the line is not valid UTF-8"));
            failed = true;
            continue;
        }
        if (!RunLine(line))
            failed = true;
    }
    if (auto* file = qobject_cast<QFileDevice*>(&source);
        file && file->error() != QFileDevice::NoError) {
        location = name;
        ReportError(QString(), QStringLiteral("read error: ") + source.errorString());
        failed = true;
    }
    location.clear();
    return failed ? 1 : 0;
}
