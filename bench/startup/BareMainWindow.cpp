// The least Qt Widgets program with a main window: the yardstick that the
// client's start-up time is compared with. It shows a 1280 x 800 window and
// runs until it is closed.

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bench_bare_mainwindow"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
