#pragma once

#include <QString>

#include <exception>

// Thrown by CArchive. Default visibility so that a host catches it by type
// across the library boundary.
class __attribute__((visibility("default"))) CArchiveException : public std::exception
{
public:
    enum Cause
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        tooDeep,
    };

    explicit CArchiveException(Cause cause, QString detail = {});
    ~CArchiveException() override;

    Cause GetCause() const { return cause; }
    // Short name of the cause, e.g. "endOfFile".
    QString CauseName() const;
    // One line for people: the cause and what was being read or written.
    QString Message() const;
    const char* what() const noexcept override;

private:
    Cause cause;
    QString detail;
    QByteArray whatText;
};
