#pragma once

// Where the browser test puts its picture, and where tests keep per-user state.

#include <QDir>
#include <QSettings>
#include <QString>

// <build>/screenshots/<fileName>, the folder created on the way.
inline QString ScreenshotPath(const QString& fileName)
{
    const QString dir = QStringLiteral(ORVALLE_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir + u'/' + fileName;
}

// Points the user's settings, in both formats, at a test's own folder so that
// nothing reads or writes the real user's.
inline void RedirectUserSettings(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
