// The real `tessaly-host edit FILE.orv` in real X windows, driven from outside
// with synthetic X input (xdotool), as a user at the keyboard drives it: add
// an item, type its caption, pick its color in the palette popup with the
// arrow keys and Enter, press OK. Runs under run-on-xvfb, without a window
// manager: focus goes where xdotool puts it, as a window manager would put
// it on a new window.
#include "controls/ColorPopup.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "model/MenuItem.h"
#include "module/MenuExtension.h"
#include "tests/site/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "tests/support/HostRun.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 20000;

struct ToolRun
{
    int status = -1;
    QString out;
};

ToolRun Tool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    ToolRun run;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return run;
}

ToolRun Xdo(const QStringList& args)
{
    return Tool(u"xdotool"_s, args);
}

// The visible window whose title matches, once it is there; empty after
// waitMs.
QString WaitForWindow(const QString& titlePattern)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        const ToolRun run = Xdo({u"search"_s, u"--onlyvisible"_s, u"--name"_s, titlePattern});
        if (run.status == 0 && !run.out.isEmpty())
            return run.out.section(u'\n', 0, 0);
        QThread::msleep(50);
    }
    return QString();
}

bool WaitUntilGone(const QString& window)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        const ToolRun run = Xdo({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"."_s});
        if (run.status != 0 || !run.out.split(u'\n').contains(window))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The visible windows of a process (its popups among them).
QStringList WindowsOf(qint64 pid)
{
    const ToolRun run =
        Xdo({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid), u""_s});
    return run.out.split(u'\n', Qt::SkipEmptyParts);
}

QString WaitForNewWindow(qint64 pid, const QStringList& before)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        for (const QString& window : WindowsOf(pid)) {
            if (!before.contains(window))
                return window;
        }
        QThread::msleep(20);
    }
    return QString();
}

QRect Geometry(const QString& window)
{
    const ToolRun run = Xdo({u"getwindowgeometry"_s, u"--shell"_s, window});
    QMap<QString, int> values;
    for (const QString& line : run.out.split(u'\n'))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    return QRect(values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s),
                 values.value(u"HEIGHT"_s));
}

// The window a dialog's WM_TRANSIENT_FOR names, in xdotool's decimal form.
QString TransientFor(const QString& window)
{
    const ToolRun run = Tool(u"xprop"_s, {u"-id"_s, window, u"WM_TRANSIENT_FOR"_s});
    static const QRegularExpression id(u"window id # (0x[0-9a-fA-F]+)"_s);
    const QRegularExpressionMatch match = id.match(run.out);
    if (!match.hasMatch())
        return QString();
    bool ok = false;
    const qulonglong value = match.captured(1).toULongLong(&ok, 16);
    return ok ? QString::number(value) : QString();
}

// The whole screen as the user sees it.
void Screenshot(const QString& fileName)
{
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_FALSE(screen.isNull());
    screen.save(ScreenshotPath(fileName));
}

void Focus(const QString& window)
{
    EXPECT_EQ(Xdo({u"windowfocus"_s, u"--sync"_s, window}).status, 0);
}

void Keys(const QStringList& keys)
{
    EXPECT_EQ(Xdo(QStringList{u"key"_s, u"--delay"_s, u"30"_s} + keys).status, 0);
}

TEST(EditInX11, KeyboardAddsAnItemWithItsCaptionAndAPaletteColor)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run this under run-on-xvfb";
    for (const char* tool : {"xdotool", "xprop"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " missing (scripts/bootstrap installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"menu.orv"_s);
    ASSERT_EQ(Host({u"new"_s, file}).status, 0);

    // The palette opens with no entry highlighted: the first arrow reaches
    // "More Colors...", the next the first cell; then one row down and one
    // cell right.
    const int picked = CColorPopup::CellAt(1, 1);
    ASSERT_GE(picked, 0);
    ASSERT_NE(namedColors[size_t(picked)].color, CMenuItem().color);
    const COLORREF pickedColor = namedColors[size_t(picked)].color;

    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartHost(host, {u"edit"_s, file}, {}, [&](QProcess&, QProcessEnvironment& environment) {
        // Real windows on this test's X server.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // The item dialog remembers addresses in the user's settings.
        environment.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    });
    ASSERT_TRUE(host.waitForStarted());
    const qint64 pid = host.processId();
    const auto stop = qScopeGuard([&] {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished();
        }
    });

    const QString mainWindow = WaitForWindow(u"^menu\\.orv - tessaly-host$"_s);
    const QString sheet = WaitForWindow(u"^menu\\.orv - Orvalle$"_s);
    ASSERT_FALSE(sheet.isEmpty()) << "the sheet did not open";
    EXPECT_EQ(TransientFor(sheet), mainWindow) << "the sheet stacks over the host's window";
    Focus(sheet);
    Screenshot(u"x11-sheet.png"_s);

    Keys({u"alt+a"_s});
    const QString itemDialog = WaitForWindow(u"^Add Menu Item$"_s);
    ASSERT_FALSE(itemDialog.isEmpty()) << "Alt+A opened no item dialog";
    EXPECT_EQ(TransientFor(itemDialog), sheet) << "the item dialog stacks over the sheet";
    const QRect sheetRect = Geometry(sheet);
    const QRect itemRect = Geometry(itemDialog);
    EXPECT_TRUE(sheetRect.contains(itemRect.center()))
        << "the item dialog opens over the sheet, not elsewhere on the screen";
    Focus(itemDialog);

    // The caption field has the focus and a proposed name: type over it.
    Keys({u"ctrl+a"_s});
    EXPECT_EQ(Xdo({u"type"_s, u"--delay"_s, u"30"_s, u"Contact"_s}).status, 0);
    // Alt+C presses the color button, which opens its palette; a Space
    // pressed at once opens no second one.
    const QStringList before = WindowsOf(pid);
    Keys({u"alt+c"_s, u"space"_s});
    const QString popup = WaitForNewWindow(pid, before);
    ASSERT_FALSE(popup.isEmpty()) << "Alt+C opened no palette";
    Screenshot(u"x11-color-popup-open.png"_s);
    Keys({u"Right"_s, u"Right"_s, u"Down"_s, u"Right"_s});
    Screenshot(u"x11-color-popup-moved.png"_s);
    Keys({u"Return"_s});
    ASSERT_TRUE(WaitUntilGone(popup)) << "Enter left the palette open";
    QThread::msleep(300);
    EXPECT_EQ(WindowsOf(pid).size(), before.size()) << "a palette is still open";
    // The keyboard is back with the dialog.
    EXPECT_EQ(Xdo({u"getwindowfocus"_s}).out, itemDialog);
    Screenshot(u"x11-item-dialog.png"_s);

    // Back on the caption, Enter presses the dialog's default button, OK.
    Keys({u"alt+x"_s, u"Return"_s});
    const bool closed = WaitUntilGone(itemDialog);
    Screenshot(u"x11-item-dialog-ok.png"_s);
    ASSERT_TRUE(closed) << "OK left the item dialog open";
    Focus(sheet);
    Screenshot(u"x11-sheet-with-item.png"_s);
    // A click into the menu tree (it fills the left of the page), where
    // Enter is the sheet's OK.
    const QRect sheetNow = Geometry(sheet);
    EXPECT_EQ(Xdo({u"mousemove"_s, u"--window"_s, sheet, QString::number(sheetNow.width() / 4),
                   QString::number(sheetNow.height() * 3 / 5), u"click"_s, u"1"_s})
                  .status,
              0);
    Keys({u"Return"_s});
    ASSERT_TRUE(host.waitForFinished(waitMs)) << "OK did not end edit";
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);

    auto object = std::make_unique<CMenuExtension>();
    QString error;
    ASSERT_TRUE(LoadObjectFile(*object, file, &error)) << error.toStdString();
    // Five items of a new menu and the one added, with the picked color.
    ASSERT_EQ(object->Settings().menuItems.GetSize(), 6);
    EXPECT_EQ(object->Settings().menuItems[5].text, u"Contact"_s);
    EXPECT_EQ(object->Settings().menuItems[5].color, pickedColor)
        << "expected " << namedColors[size_t(picked)].Name().toStdString();
}

} // namespace
