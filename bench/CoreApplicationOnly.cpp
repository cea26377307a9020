// The floor for a command that shows no window: a program that links only
// Qt Core, starts a QCoreApplication and ends.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
