// What every command paid before only windows made a widget application: a
// program that starts a QApplication and ends.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
