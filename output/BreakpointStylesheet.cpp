#include "output/BreakpointStylesheet.h"

#include "model/BreakpointStore.h"
#include "model/MenuSettings.h"
#include "output/OutputFormat.h"

QString CBreakpointStylesheet::Generate(const CMenuSettings& settings, int breakpoint)
{
    // A stored 0 (or a value that is no number) counts as no entry: the size
    // in effect applies.
    int size = 0;
    if (!FindBreakpointFontSize(settings, breakpoint, size) || size == 0)
        size = settings.style.fontSize;
    // Automatic adds nothing, so the main circle rule's size stays in force.
    if (size == -1)
        return QString();

    QString out;
    AppendLiteral(out, u"#$ID$ .circle\r\n{\r\n   font-size: ");
    AppendFontSize(out, size);
    AppendLiteral(out, u"px;\r\n}\r\n");
    return out;
}
