// What the tests of kalveno-sheet share: running the tool without a display, and a machine of
// its own to run it on.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "temp_dir.h"

namespace kalv::app::test {

struct Result {
    int exitCode = -1;
    QByteArray out, err;
};

// No display at all: the tool must not need one.
inline QProcessEnvironment withoutDisplay(QProcessEnvironment env) {
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

inline Result runTool(const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(withoutDisplay(env));
    p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// A machine of the tool's own: the library and the model-calculation component registered in a
// registry of its own, its own program folder and settings folders.
class KalvenoSheetMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        root = QString::fromStdString(folder_.path().string()) + u'/';
        programFolder = root + QStringLiteral("program/");
        ASSERT_TRUE(QDir().mkpath(programFolder));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALVENO_REGISTRY"), root + QStringLiteral("registry"));
        env.insert(QStringLiteral("KALVENO_PROGRAM_FOLDER"), programFolder);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("data"));
        for (const char* library : {"Kalvlib4.so", "KalvModelCalc.so"}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(KALV_BIN_DIR "/kalv-regsvr"),
                    {QStringLiteral(KALV_BIN_DIR "/") + QLatin1String(library)});
            ASSERT_TRUE(p.waitForFinished(30000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
    }

    QString root, programFolder;
    QProcessEnvironment env;

  private:
    kalv::test::TempDir folder_;
};

}  // namespace kalv::app::test
