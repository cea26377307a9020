#pragma once

#include <QString>

#include <memory>

class QCoreApplication;

// The Qt application of one tessaly-host run, no larger than the work needs.
// Writing, publishing and drawing need only a QCoreApplication (its start is
// a fraction of a widget application's, which loads a platform plugin and
// fonts); a QApplication is made only for windows: edit, and a script's
// Properties. A script learns that it needs windows only when it reaches
// such a line, so the plain application is then replaced by a widget one:
// safe, because a QCoreApplication holds nothing the module keeps (the
// names live on, the dynamic properties are carried over).
class CHostApplication
{
public:
    CHostApplication(int& argc, char** argv);
    ~CHostApplication();
    CHostApplication(const CHostApplication&) = delete;
    CHostApplication& operator=(const CHostApplication&) = delete;

    // A QCoreApplication, unless an application exists already.
    void StartPlain();

    // A QApplication that can show windows. False with a message when
    // windows cannot be shown here: no display (DISPLAY and WAYLAND_DISPLAY
    // unset, and no QT_QPA_PLATFORM chosen), or an application of another
    // kind that this host did not make. A display that is set but cannot be
    // reached ends the process with one line and status 1.
    static bool RequireWindows(QString* error);

private:
    bool StartWindows(QString* error);

    int& argc;
    char** argv;
    std::unique_ptr<QCoreApplication> app;
    static CHostApplication* current;
};
