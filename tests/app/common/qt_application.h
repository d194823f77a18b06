// The Qt application a test program of this folder needs for its windows and boxes, made once
// (offscreen unless the environment names a platform) and kept for the program's life.
#pragma once

#include <QApplication>
#include <QtGlobal>

namespace kalv::test {

inline void application() {
    if (qApp) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace kalv::test
