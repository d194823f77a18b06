// What the shell tests share: one QApplication per test process, and an environment whose
// folders and registry are fresh temporary ones.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QString>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "common/message_box.h"
#include "program/commands.h"
#include "program/globals.h"
#include "temp_dir.h"
#include "../unexpected_message_boxes.h"
#include "../qt_application.h"

namespace kalv::test {

// Puts back the program-wide state that start-up begins with: a test process runs many tests,
// and each starts from what the one before it left.
inline void resetGlobals() { app::globals() = app::Globals{}; }

// Closes every window a form left loaded, the top-level ones the main window does not own
// included, and deletes them before the next test looks for them.
inline void closeLoadedForms() {
    for (int f = 0; f < int(app::Form::Count); ++f) app::unloadForm(app::Form(f));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A test of code that keeps its state in the globals, starting from fresh ones.
class FreshGlobalsTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGlobals(); }
};

// Temporary program, system and home folders and registry for the scope of a test; the
// program file is in the program folder.
class ProgramEnvironment {
  public:
    ProgramEnvironment() {
        programFolder = folder("program/");
        configHome = folder("config/");
        dataHome = folder("datahome/");
        QFile program(programFolder + QStringLiteral("KALVENO4"));
        program.open(QIODevice::WriteOnly);
        setenv("KALVENO_PROGRAM_FOLDER", programFolder.toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", configHome.toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", dataHome.toLocal8Bit().constData(), 1);
        registryPath = root() + QStringLiteral("registry");
        setenv("KALVENO_REGISTRY", registryPath.toLocal8Bit().constData(), 1);
        systemFolder = configHome + QStringLiteral("kalveno/");
        QDir().mkpath(systemFolder);
    }

    QString root() const { return QString::fromStdString(dir_.path().string()) + u'/'; }
    // A new folder under the temporary root, ending in "/".
    QString folder(const QString& name) const {
        QDir().mkpath(root() + name);
        return root() + name;
    }
    // Points the globals at the temporary folders.
    void useFolders() const {
        app::globals().ProgramFolder = programFolder;
        app::globals().SystemFolder = systemFolder;
        app::globals().DataFolder = root();
    }

    QString programFolder, configHome, dataHome, systemFolder, registryPath;

  private:
    TempDir dir_;
};

}  // namespace kalv::test
