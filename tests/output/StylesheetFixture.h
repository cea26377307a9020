#pragma once

// Helpers for reading generated stylesheets: the settings of a new menu of
// the usual 64 × 64 size, and lookups of whole rules by their selector line.

#include "model/BreakpointStore.h"
#include "model/MenuSettings.h"
#include "output/BreakpointStylesheet.h"
#include "output/MenuStylesheet.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Printable with the line ends visible, so a failing comparison shows them.
inline void PrintTo(const QString& text, std::ostream* os)
{
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\u21b5\n"_s);
    *os << shown.toStdString();
}

inline CMenuSettings MakeMenu(int width = 64, int height = 64)
{
    CMenuSettings menu = NewMenuSettings();
    menu.rect = RECT{10, 20, 10 + width, 20 + height};
    return menu;
}

// Every rule whose selector line is exactly `selector`, each from its selector
// line through its "}" line.
inline QStringList RulesFor(const QString& css, const QString& selector)
{
    QStringList rules;
    const QString head = selector + u"\r\n{\r\n"_s;
    qsizetype from = 0;
    while ((from = css.indexOf(head, from)) >= 0) {
        if (from == 0 || css.mid(from - 2, 2) == u"\r\n"_s) {
            const qsizetype end = css.indexOf(u"}\r\n"_s, from);
            if (end < 0)
                break;
            rules.append(css.mid(from, end + 3 - from));
            from = end + 3;
        } else {
            from += head.size();
        }
    }
    return rules;
}

// The one rule with this selector; fails the test when there is not exactly one.
inline QString RuleFor(const QString& css, const QString& selector)
{
    const QStringList rules = RulesFor(css, selector);
    EXPECT_EQ(rules.size(), 1) << "rules for " << selector.toStdString();
    return rules.value(0);
}

// Lines joined with CR LF, each line ended by one.
inline QString Lines(std::initializer_list<const char16_t*> lines)
{
    QString text;
    for (const char16_t* line : lines) {
        text += QString::fromUtf16(line);
        text += u"\r\n"_s;
    }
    return text;
}

// `text` with `from` replaced by `to`, failing unless `from` occurs `count` times.
inline QString Replaced(QString text, const QString& from, const QString& to, int count = 1)
{
    EXPECT_EQ(text.count(from), count) << from.toStdString();
    return text.replace(from, to);
}
