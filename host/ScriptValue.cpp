/*
 * Turns the result of a script line into bytes, as plain text or as JSON. ToPlainText and ToJson
 * each visit the variant with one lambda per alternative, so a new alternative needs a lambda in
 * both. Strings in the JSON form pass through JsonString, which escapes line feeds; a JSON output
 * line therefore ends only at the line feed that JsonResultLine or JsonErrorLine appends, and a
 * reader can take one object per line.
 */
#include "host/ScriptValue.h"

namespace {

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the one for the type held.
template<class... F> struct Overloaded : F...
{
    using F::operator()...;
};
template<class... F> Overloaded(F...) -> Overloaded<F...>;

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates must not come here, as UTF-8 has no form for them; JsonString sorts them out first.
void AppendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void AppendEscape(QByteArray& out, char16_t unit)
{
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    out += hex[(unit >> 12) & 0xF];
    out += hex[(unit >> 8) & 0xF];
    out += hex[(unit >> 4) & 0xF];
    out += hex[unit & 0xF];
}

} // namespace

QByteArray JsonString(const QString& text)
{
    QByteArray out;
    // Enough for plain ASCII and the two quotes; escapes and longer characters make the array
    // grow.
    out.reserve(text.size() + 2);
    out += '"';
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        // The cases with a short escape go straight to the next unit; only the default leaves the
        // switch and reaches the tests below.
        switch (u) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\b':
            out += "\\b";
            continue;
        case u'\f':
            out += "\\f";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (u < 0x20) {
            // A pair is joined before encoding: D83D DE00 is U+1F600 and gives the four bytes F0
            // 9F 98 80. The low half is then skipped.
            AppendEscape(out, u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, units[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            AppendEscape(out, u);
        } else {
            AppendUtf8(out, u);
        }
    }
    out += '"';
    return out;
}

// A string gets no line feed of its own, and an empty list prints nothing. A list element that
// holds a line feed looks like two elements here; the JSON form keeps them apart.
QByteArray CScriptValue::ToPlainText() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return QByteArray(); },
                          [](int number) { return QByteArray::number(number) + '\n'; },
                          [](const QString& text) { return text.toUtf8(); },
                          [](const QStringList& list) {
                              QByteArray out;
                              for (const QString& s : list)
                                  out += s.toUtf8() + '\n';
                              return out;
                          },
                          [](CScriptSize size) {
                              return QByteArray::number(size.width) + ' ' +
                                     QByteArray::number(size.height) + '\n';
                          },
                      },
                      value);
}

QByteArray CScriptValue::ToJson() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return QByteArrayLiteral("null"); },
                          [](int number) { return QByteArray::number(number); },
                          [](const QString& text) { return JsonString(text); },
                          [](const QStringList& list) {
                              QByteArray out = "[";
                              for (qsizetype i = 0; i < list.size(); ++i) {
                                  if (i)
                                      out += ", ";
                                  out += JsonString(list[i]);
                              }
                              return out + ']';
                          },
                          [](CScriptSize size) {
                              return "{\"width\": " + QByteArray::number(size.width) +
                                     ", \"height\": " + QByteArray::number(size.height) + '}';
                          },
                      },
                      value);
}

QByteArray JsonResultLine(const QString& op, const CScriptValue& result)
{
    return "{\"op\": " + JsonString(op) + ", \"result\": " + result.ToJson() + "}\n";
}

// The name may be empty: the runner passes none when a line is not valid UTF-8 or reading fails.
QByteArray JsonErrorLine(const QString& op, const QString& error)
{
    return "{\"op\": " + JsonString(op) + ", \"error\": " + JsonString(error) + "}\n";
}
