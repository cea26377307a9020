// A program that links only Qt Core, starts a QCoreApplication and loads the
// module file: what any host pays before it makes its first object, because
// the module brings the widget libraries its property sheet needs.
#include <QCoreApplication>
#include <QLibrary>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLibrary module(QString::fromLocal8Bit(argv[1]));
    return module.load() && module.resolve("CreateExtensionObject") ? 0 : 1;
}
