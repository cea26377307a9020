#include "publish/PageEnhancement.h"

#include "platform/SafeFiles.h"

namespace {

constexpr auto scriptFile = u"orvalle-menu.js";
constexpr auto stylesheetFile = u"orvalle-menu.css";

QString FileAddress(QString dataPath, const char16_t* fileName)
{
    if (!dataPath.isEmpty() && !dataPath.endsWith(u'/'))
        dataPath += u'/';
    return (dataPath + QString::fromUtf16(fileName)).toHtmlEscaped();
}

} // namespace

QStringList PageEnhancementFiles()
{
    return {QString::fromUtf16(scriptFile), QString::fromUtf16(stylesheetFile)};
}

bool ReadPageEnhancement(const CDataPath& dataPath, QList<CPageFile>& files, QString* error)
{
    for (const QString& name : PageEnhancementFiles()) {
        QByteArray bytes;
        QString reason;
        if (!ReadFileBounded(dataPath(name), textFileLimit, bytes, &reason)) {
            *error = QStringLiteral("cannot read the page enhancement: %1 (build or install the "
                                    "host again, or publish with --plain)")
                         .arg(reason);
            return false;
        }
        files.append({name, bytes});
    }
    return true;
}

QString DefaultMenuLabel()
{
    return QStringLiteral("Menu");
}

QString PageEnhancementHeadTags(const QString& dataPath)
{
    return QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">\r\n")
        .arg(FileAddress(dataPath, stylesheetFile));
}

QString PageEnhancementBodyTags(const QString& dataPath, const QString& menuLabel)
{
    return QStringLiteral("<script src=\"%1\" data-menu-label=\"%2\"></script>\r\n")
        .arg(FileAddress(dataPath, scriptFile), menuLabel.toHtmlEscaped());
}

QString InsertPageEnhancement(const QString& page, const QString& dataPath,
                              const QString& menuLabel)
{
    const QString head = PageEnhancementHeadTags(dataPath);
    const QString body = PageEnhancementBodyTags(dataPath, menuLabel);
    const qsizetype headEnd = page.indexOf(u"</head>", 0, Qt::CaseInsensitive);
    const qsizetype bodyEnd = page.lastIndexOf(u"</body>", -1, Qt::CaseInsensitive);
    if (headEnd < 0 || bodyEnd < headEnd)
        return page + head + body;
    QString result = page;
    result.insert(bodyEnd, body);
    result.insert(headEnd, head);
    return result;
}
