// A bare Qt main window, started and shown maximised the way KALVENO4 starts, and left as soon as
// it has been shown when KALVENO_QUIT_WHEN_SHOWN is set: what the program's start-up is
// measured against.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bare-qt-window"));
    QMainWindow window;
    window.showMaximized();
    if (qEnvironmentVariableIsSet("KALVENO_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
