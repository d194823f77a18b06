// KALVENO4: the windowed program.
#include <QApplication>
#include <QTimer>
#include <csignal>

#include "shell/startup.h"
#include "shell/temporary_environment.h"
#include "shell/toolkit_settings.h"

int main(int argc, char** argv) {
    // A write beyond the file-size limit fails like a write to a full drive, and is reported by
    // whatever wrote, instead of ending the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the toolkit starts: it makes its runtime folder from what this sets.
    const kalv::app::TemporaryEnvironment temporaryFolders;
    // Before the toolkit keeps anything of its own.
    const kalv::app::ToolkitSettingsPlace toolkitSettings;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALVENO4"));
    kalv::app::Main();
    // For the start-up timing script: leave as soon as the main window has been shown.
    if (qEnvironmentVariableIsSet("KALVENO_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
