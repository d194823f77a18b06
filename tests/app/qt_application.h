// The Qt application a program's test program needs for its windows and boxes, made once
// (offscreen unless the environment names a platform) and kept for the program's life: tearing
// it down among the other statics at exit crashes in Qt. And QStrings readable in failure
// messages.
#pragma once

#include <QApplication>
#include <QString>
#include <QtGlobal>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kalv::test {

inline QApplication& application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kalveno-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kalv::test
