#pragma once

// Where tests put what people look at, and where they keep per-user state.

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

// A template so that the portable core's tests, which have no widgets, can
// include this header too.
template<class Widget> bool SaveScreenshot(Widget* widget, const QString& fileName)
{
    return widget->grab().save(ScreenshotPath(fileName));
}

// Points the user's settings, in both formats, at a test's own folder so that
// nothing reads or writes the real user's.
inline void RedirectUserSettings(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
