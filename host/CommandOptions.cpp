#include "host/CommandOptions.h"

bool SplitCommandArguments(const QStringList& args, CCommandArguments& out, QString* error,
                           const QStringList& flags)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(u"--")) {
            out.words << arg;
            continue;
        }
        if (const QString name = arg.section(u'=', 0, 0); flags.contains(name)) {
            if (name != arg) {
                *error = QStringLiteral("%1 takes no value").arg(name);
                return false;
            }
            out.options.append({arg, QString()});
        } else if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
            out.options.append({arg.left(eq), arg.mid(eq + 1)});
        } else if (i + 1 < args.size()) {
            out.options.append({arg, args[i + 1]});
            ++i;
        } else {
            *error = QStringLiteral("%1 needs a value").arg(arg);
            return false;
        }
    }
    return true;
}

std::optional<RECT> ParseRectArgument(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] < values[0] || values[3] < values[1])
        return std::nullopt;
    return RECT{values[0], values[1], values[2], values[3]};
}
