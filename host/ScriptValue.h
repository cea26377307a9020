#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// The result of one script line, printed as plain text or as JSON.
struct CScriptSize
{
    int width = 0;
    int height = 0;
};

class CScriptValue
{
public:
    CScriptValue() = default; // null: a void call
    CScriptValue(int number) : value(number) {}
    CScriptValue(QString text) : value(std::move(text)) {}
    CScriptValue(QStringList list) : value(std::move(list)) {}
    CScriptValue(CScriptSize size) : value(size) {}

    // The result as the plain output shows it: a string exactly as it is,
    // a number, array element or size followed by a line feed, nothing for
    // null.
    QByteArray ToPlainText() const;
    // The result as a JSON value.
    QByteArray ToJson() const;

private:
    std::variant<std::monostate, int, QString, QStringList, CScriptSize> value;
};

// A JSON string literal for the text: UTF-8, with quotes, backslashes and
// control characters escaped, and unpaired surrogates as \u escapes so that
// every code unit survives.
QByteArray JsonString(const QString& text);

// One output line: {"op": NAME, "result": R} or {"op": NAME, "error": TEXT}.
QByteArray JsonResultLine(const QString& op, const CScriptValue& result);
QByteArray JsonErrorLine(const QString& op, const QString& error);
