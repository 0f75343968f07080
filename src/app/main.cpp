#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("QMZ digitales Messgerät 48x24   Programmierung   V0.4-4"));
    w.show();
    return app.exec();
}
