#pragma once

// Number, color and declaration formatting shared by every generator. The
// Append* forms write straight into the caller's buffer so that a whole
// stylesheet or page is built in one pass; the Format* forms return the same
// text on its own.

#include "platform/ColorRef.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <initializer_list>

// Appends a literal without scanning it for its length.
template<std::size_t N> inline void AppendLiteral(QString& out, const char16_t (&text)[N])
{
    out.append(QStringView(text, qsizetype(N - 1)));
}

// "%d": a leading "-" for negative values, no padding, no grouping.
void AppendInt(QString& out, int value);
QString FormatInt(int value);

// The value with its sign flipped for a "-…px" length: 121 gives "-121", 0
// gives "-0", -3 gives "3".
void AppendNegated(QString& out, int value);
QString FormatNegated(int value);

// "#RRGGBB" in upper-case hex; the high byte is ignored.
void AppendColor(QString& out, COLORREF color);
QString FormatColor(COLORREF color);

// CSS pixel size for a font point size, without the "px". Sizes between the
// rows of the size list take the next row; sizes above 96 give "12".
void AppendFontSize(QString& out, int points);
QString FormatFontSize(int points);

// Per channel: b × (255 − weight) / 255 + a × weight / 255, each quotient
// truncated on its own. The weight is clamped to 0 … 255.
COLORREF BlendColor(COLORREF a, COLORREF b, int weight);

// "   text;\r\n".
void AppendCssDeclaration(QString& out, QStringView text);
QString CssDeclaration(QStringView text);

// The format with each "%d" replaced by the next value, as a declaration. A
// "%d" without a value left is kept as it stands.
void AppendCssDeclarationFormat(QString& out, QStringView format,
                                std::initializer_list<int> values);
QString CssDeclarationFormat(QStringView format, std::initializer_list<int> values);

// "   top: Npx;" and the same for left, right and bottom: a box inset by one
// length on every side.
void AppendInsetDeclarations(QString& out, int inset);

// A value the markup writes between double quotes: every '"' as "&quot;", so
// that no value can end its attribute (and, with it, the element); all else
// stays as typed, character references included.
void AppendAttributeValue(QString& out, QStringView value);

// A text the stylesheet writes into a declaration (the font name, a scale),
// with what could end the declaration, the rule or the <style> element
// written as CSS escapes that stand for the same characters: every "<", a
// ";", "{" or "}" outside strings and comments, a quote, "(" or "[" left
// open, a "/*" that never ends and a backslash at the very end. A text
// without these comes out exactly as it is.
void AppendCssValue(QString& out, QStringView value);

// Appends item unless the list already holds exactly that text.
void AddUnique(QStringList& list, const QString& item);

// The twelve trigger symbols drawn with three bars; any other trigger text is
// shown as text. "x", "^" and "v" wrap their bars in a "lines" element.
bool IsTriggerSymbol(QStringView triggerText);
bool IsGroupedTriggerSymbol(QStringView triggerText);
