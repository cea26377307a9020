#include "output/Markup.h"

#include "model/MenuSettings.h"
#include "output/OutputFormat.h"
#include "site/Links.h"

const QString CMarkup::jQueryFileName = QStringLiteral("jquery-1.12.4.min.js");

QString CMarkup::Html(const CMenuSettings& settings)
{
    QString out;
    AppendLiteral(out, u"<div id=\"$ID$\">\r\n");
    int number = 0;
    for (const CMenuItem& item : settings.menuItems) {
        // Captions go in verbatim: users type markup into them on purpose.
        // A link or a target is a value: it must not end its attribute, and
        // with it the element, whatever a menu file holds.
        AppendLiteral(out, u"<a class=\"circle circle");
        AppendInt(out, ++number);
        AppendLiteral(out, u"\" href=\"");
        AppendAttributeValue(out, GetRealURL(settings, item.url));
        out += u'"';
        if (!item.target.isEmpty()) {
            AppendLiteral(out, u" target=\"");
            AppendAttributeValue(out, item.target);
            out += u'"';
        }
        AppendLiteral(out, u"><div>");
        out += item.text;
        AppendLiteral(out, u"</div></a>\r\n");
    }
    AppendLiteral(out, u"<a class=\"circle circle-trigger\">");
    AppendTrigger(out, settings.style.triggerText);
    AppendLiteral(out, u"</a>\r\n</div>\r\n");
    return out;
}

void CMarkup::AppendTrigger(QString& out, const QString& triggerText)
{
    if (!IsTriggerSymbol(triggerText)) {
        out += triggerText;
        return;
    }
    // The grouped symbols turn the "lines" wrapper as a whole when open.
    const bool grouped = IsGroupedTriggerSymbol(triggerText);
    if (grouped)
        AppendLiteral(out, u"\r\n<div class=\"lines\">");
    AppendLiteral(out, u"\r\n<span class=\"line\"></span>\r\n"
                       u"<span class=\"line\"></span>\r\n"
                       u"<span class=\"line\"></span>\r\n");
    if (grouped)
        AppendLiteral(out, u"</div>\r\n");
}

QString CMarkup::DocumentReadyScript()
{
    return QStringLiteral("   $('#$ID$ .circle-trigger').on('click', function() \r\n"
                          "   {\r\n"
                          "      $('#$ID$').toggleClass('open');\r\n"
                          "   });\r\n");
}

void CMarkup::IncludeResource(QStringList& resources)
{
    AddUnique(resources, jQueryFileName);
}

void CMarkup::IncludeFonts(QStringList& fonts, const CMenuSettings& settings)
{
    AddUnique(fonts, settings.style.fontName);
}
