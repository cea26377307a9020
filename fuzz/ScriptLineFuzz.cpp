// Splits arbitrary text as a script line. Every string literal it accepts
// must come back as the same text when the host writes it as JSON and reads
// it again, and a line written back from the tokens must split into the
// same tokens.
#include "host/ScriptTokenizer.h"
#include "host/ScriptValue.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "script line fuzz: %s: %s\n", what, qPrintable(text));
    std::abort();
}

// The JSON the host writes for a text, read back by its own decoder.
QString DecodeJson(const QByteArray& literal)
{
    const QString line = QString::fromUtf8(literal);
    qsizetype pos = 0;
    QString text;
    QString error;
    if (line.isEmpty() || line[0] != u'"' || !DecodeJsonString(line, pos, text, &error))
        Fail("a written literal does not decode", error);
    if (pos != line.size())
        Fail("a written literal has text after it", line);
    return text;
}

void CheckLiteral(const QString& text)
{
    const QByteArray literal = JsonString(text);
    if (DecodeJson(literal) != text)
        Fail("a string literal does not re-encode to itself", text);
    if (CScriptValue(text).ToJson() != literal)
        Fail("a string result is not written as its literal", text);
    // Valid UTF-16 must also read back through a JSON reader that is not ours.
    if (text.isValidUtf16()) {
        const QJsonDocument document = QJsonDocument::fromJson("[" + literal + "]");
        if (!document.isArray() || document.array().at(0).toString() != text)
            Fail("a written literal is not the same JSON string", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lines reach the tokenizer as UTF-16 text; take the bytes both as UTF-8
    // and as raw code units, so that unpaired surrogates occur too.
    const QString asUtf8 = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString asUnits(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    for (const QString& line : {asUtf8, asUnits}) {
        QList<CScriptToken> tokens;
        QString error;
        if (!TokenizeScriptLine(line, tokens, &error)) {
            if (error.isEmpty())
                Fail("a refused line has no message", line);
            continue;
        }
        QString rewritten;
        for (const CScriptToken& token : std::as_const(tokens)) {
            if (token.raw.isEmpty())
                Fail("a token has no text as written", line);
            const bool literal = token.raw.startsWith(u'"') || token.raw.startsWith(u"@\"");
            if (literal)
                CheckLiteral(token.text);
            if (!rewritten.isEmpty())
                rewritten += u' ';
            if (!literal)
                rewritten += token.raw;
            else
                rewritten +=
                    QString::fromUtf8((token.kind == CScriptToken::fileReference ? "@" : "") +
                                      JsonString(token.text));
        }
        QList<CScriptToken> again;
        if (!TokenizeScriptLine(rewritten, again, &error))
            Fail("a rewritten line is refused", rewritten);
        if (again.size() != tokens.size())
            Fail("a rewritten line splits differently", rewritten);
        for (qsizetype i = 0; i < tokens.size(); ++i)
            if (again[i].kind != tokens[i].kind || again[i].text != tokens[i].text)
                Fail("a rewritten line gives other tokens", rewritten);
    }
    return 0;
}
