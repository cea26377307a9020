/*
 * Turns an archive failure's cause and optional detail into readable text, built once at
 * construction so that what() has nothing left to compute.
 */
#include "platform/ArchiveException.h"

// Message() reads the members, so it runs after both are set; d has been moved from by then.
CArchiveException::CArchiveException(Cause c, QString d) : cause(c), detail(std::move(d))
{
    whatText = Message().toUtf8();
}

CArchiveException::~CArchiveException() = default;

QString CArchiveException::CauseName() const
{
    switch (cause) {
    case none:
        return QStringLiteral("none");
    case genericException:
        return QStringLiteral("genericException");
    case readOnly:
        return QStringLiteral("readOnly");
    case endOfFile:
        return QStringLiteral("endOfFile");
    case writeOnly:
        return QStringLiteral("writeOnly");
    case badIndex:
        return QStringLiteral("badIndex");
    case badClass:
        return QStringLiteral("badClass");
    case badSchema:
        return QStringLiteral("badSchema");
    case tooDeep:
        return QStringLiteral("tooDeep");
    }
    // Reached when the value matches no listed cause.
    return QStringLiteral("unknown");
}

QString CArchiveException::Message() const
{
    QString text = QStringLiteral("archive error (%1)").arg(CauseName());
    // Without a detail the text ends after the cause, as in "archive error (badIndex)".
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}

const char* CArchiveException::what() const noexcept
{
    // The pointer refers to the stored bytes and is valid no longer than this exception object.
    return whatText.constData();
}
