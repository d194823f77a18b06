#include "shell/startup.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"
#include "shell/commands.h"
#include "shell/folders.h"
#include "shell/globals.h"
#include "shell/main_window.h"

namespace kalv::app {

namespace {

struct LibraryClass {
    const char* library;
    const char* clsid;
};

// The in-process classes the program creates, and the libraries that serve them.
constexpr LibraryClass kLibraryClasses[] = {
    {"Kalvlib4.so", "{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}"},
};

bool registered(const LibraryClass& c) {
    kalv::reg::Registry registry;
    const auto path = registry.getValue(kalv::reg::Root::ClassesRoot,
                                        std::string("CLSID\\") + c.clsid + "\\InprocServer32");
    return path && QFileInfo::exists(QString::fromStdString(*path));
}

}  // namespace

void registerLibrariesBeside(const QString& folder) {
    for (const LibraryClass& c : kLibraryClasses) {
        const QString path = withTrailingSlash(folder) + QString::fromLatin1(c.library);
        if (registered(c) || !QFileInfo::exists(path)) continue;
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        if (auto fn = reinterpret_cast<kalv::com::DllRegisterServerFn>(
                ::dlsym(handle, "DllRegisterServer")))
            fn();
        ::dlclose(handle);
    }
}

frmMain* LoadProgram() {
    Globals& g = globals();
    // 1 and 4: every value at its starting value, the lists and comment slots empty.
    g = Globals{};
    // 2 and 3: the folders.
    const QString exeFolder = executableFolder();
    g.SystemFolder = findSystemFolder();
    QDir().mkpath(g.SystemFolder);
    g.ProgramFolder = findProgramFolder(exeFolder);
    copyShippedDataFiles(exeFolder, g.ProgramFolder);
    g.DataFolder = withTrailingSlash(QDir::currentPath());
    // 5: the label tables.
    fillLabelTables(g);
    registerLibrariesBeside(exeFolder);
    // 6: the main window.
    auto* main = new frmMain;
    g.MainForm = main;
    main->Form_Load();
    return main;
}

frmMain* Main() {
    frmMain* main = LoadProgram();
    main->showMaximized();
    // 7: the welcome screen, without waiting for it.
    runCommand(Command::ShowWelcomeScreen);
    return main;
}

}  // namespace kalv::app
