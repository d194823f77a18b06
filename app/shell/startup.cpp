#include "shell/startup.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/held_keys.h"
#include "common/message_box.h"
#include "common/modal_dialog_recall.h"
#include "common/save/write_target.h"
#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"
#include "modelcalc/imodelcalc.h"
#include "run/library_object.h"
#include "program/commands.h"
#include "program/folders.h"
#include "program/globals.h"
#include "shell/main_window.h"

namespace kalv::app {

namespace {

struct LibraryClass {
    const char* library;
    const com::CLSID& clsid;
};

// The in-process classes the program creates, and the libraries that serve them.
const LibraryClass kLibraryClasses[] = {
    {"Kalvlib4.so", kClsidKalvlib4},
    {"KalvModelCalc.so", modelcalc::CLSID_ModelCalcLib},
};

// The library the registry names for the class; nullopt when the class is not registered.
std::optional<std::string> registeredLibrary(const LibraryClass& c) {
    kalv::reg::Registry registry;
    return registry.getValue(kalv::reg::Root::ClassesRoot,
                             "CLSID\\" + com::guidToString(c.clsid) + "\\InprocServer32");
}

// Whether the library at the path serves the class: it loads, and its class factory for the
// class can be had. One that does is left loaded, as object creation will load it anyway.
bool servesClass(const std::string& path, const com::CLSID& clsid) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    com::IClassFactory* factory = nullptr;
    if (auto getClassObject =
            reinterpret_cast<com::DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"))) {
        if (com::FAILED(
                getClassObject(clsid, com::IID_IClassFactory, reinterpret_cast<void**>(&factory))))
            factory = nullptr;
    }
    if (factory) {
        factory->Release();
        return true;
    }
    ::dlclose(handle);
    return false;
}

QString fromPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

// Sets an unreadable registry file aside, so that the registration that follows makes a new
// one; the message to show about it, empty when the file was readable.
QString setAsideUnreadableRegistry() {
    kalv::reg::Registry registry;
    if (!registry.unreadable()) return {};
    const QString file = fromPath(registry.path());
    std::error_code ec;
    if (const auto kept = registry.setAside(ec)) {
        return QStringLiteral("The registry file ") + file +
               QStringLiteral(" could not be read. It is kept as ") + fromPath(*kept) +
               QStringLiteral(
                   ", and a new registry file is made with the libraries beside the "
                   "program registered in it.");
    }
    // Another user's file is not the user's to keep under any name: the reason says whose.
    return QStringLiteral("The registry file ") + file + QStringLiteral(" could not be read. ") +
           fromPath(registry.lastRefusal()) +
           QStringLiteral(
               "\r\nApplications cannot be run until the file is repaired or "
               "removed.");
}

// Why the library beside the program could not be registered, for the start-up message. Its
// registration changed the registry with the library's own copy of the registry's code, so the
// reason is found again here.
QString registrationFailure(const QString& path, com::HRESULT hr) {
    kalv::reg::Registry registry;
    const std::string why = registry.whyChangesAreRefused();
    return QStringLiteral("The library beside the program, ") + path +
           QStringLiteral(", could not be registered: ") +
           (why.empty() ? QStringLiteral("its registration failed with 0x%1.")
                              .arg(QString::number(unsigned(hr), 16).toUpper())
                        : fromPath(why));
}

// A folder the program needs, what it holds, and whether running an application needs it.
struct FolderUse {
    QString folder;
    QString holds;
    bool neededToRun;
};

// Makes the folders of the uses; one message for those that cannot be made, saying what they
// would hold and what still works, empty when every folder is there.
QString makeFolders(const std::vector<FolderUse>& uses) {
    QStringList lines;
    QStringList done;
    bool runsLost = false;
    for (const FolderUse& use : uses) {
        if (done.contains(use.folder)) continue;
        done << use.folder;
        const QString reason = MakeMissingFolders(use.folder);
        if (reason.isEmpty()) continue;
        QStringList holds;
        for (const FolderUse& same : uses) {
            if (same.folder != use.folder) continue;
            holds << same.holds;
            runsLost = runsLost || same.neededToRun;
        }
        lines << QStringLiteral("The folder ") + use.folder +
                     QStringLiteral(" could not be made (") + reason +
                     QStringLiteral("); it would hold ") + holds.join(QStringLiteral(" and ")) +
                     u'.';
    }
    if (lines.isEmpty()) return {};
    lines << (runsLost ? QStringLiteral("Applications cannot be run. Worksheets can still be "
                                        "opened, edited, saved, printed and charted.")
                       : QStringLiteral("Everything else works."));
    return lines.join(QStringLiteral("\r\n"));
}

QString registryFolder() {
    return withTrailingSlash(
        fromPath(std::filesystem::path(kalv::reg::defaultRegistryPath()).parent_path().string()));
}

}  // namespace

QString registerLibrariesBeside(const QString& folder) {
    QStringList messages;
    for (const LibraryClass& c : kLibraryClasses) {
        const QString path = withTrailingSlash(folder) + QString::fromLatin1(c.library);
        const std::optional<std::string> current = registeredLibrary(c);
        const bool exists = current && QFileInfo::exists(fromPath(*current));
        if (exists && servesClass(*current, c.clsid)) continue;
        if (!QFileInfo::exists(path)) continue;
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        auto fn =
            reinterpret_cast<kalv::com::DllRegisterServerFn>(::dlsym(handle, "DllRegisterServer"));
        const com::HRESULT hr = fn ? fn() : com::E_FAIL;
        const bool registeredNow = fn && com::SUCCEEDED(hr);
        ::dlclose(handle);
        // A registry that could not be read was told of at start-up, with its reason.
        if (fn && !registeredNow && !kalv::reg::Registry().unreadable())
            messages << registrationFailure(path, hr);
        // A missing library is simply messages; a file that is there but is not the library
        // would otherwise fail every run without saying why.
        if (registeredNow && exists)
            messages << QStringLiteral("The file ") + fromPath(*current) +
                            QStringLiteral(" registered for ") + QString::fromLatin1(c.library) +
                            QStringLiteral(" is not that library. The one beside the program, ") +
                            path + QStringLiteral(", is registered in its place.");
    }
    return messages.join(QStringLiteral("\r\n"));
}

frmMain* LoadProgram() {
    Globals& g = globals();
    // Every value at its starting value, the lists and comment slots empty.
    g = Globals{};
    // The folders. One that cannot be made is reported here, once; the settings
    // readers then find nothing to read in it.
    const QString exeFolder = executableFolder();
    g.SystemFolder = findSystemFolder();
    g.ProgramFolder = findProgramFolder(exeFolder);
    const QString folderMessage = makeFolders({
        {g.SystemFolder, QStringLiteral("the program and data folders chosen in Options"), false},
        {g.ProgramFolder,
         QStringLiteral("the settings, the list of recent files, the model-table data files and "
                        "the reports of runs"),
         true},
        {registryFolder(), QStringLiteral("the registry of the computation libraries"), true},
    });
    copyShippedDataFiles(exeFolder, g.ProgramFolder);
    ShippedFolder() = exeFolder;
    g.DataFolder = withTrailingSlash(QDir::currentPath());
    // The label tables.
    fillLabelTables(g);
    const QString registryMessage = setAsideUnreadableRegistry();
    const QString libraryMessage = registerLibrariesBeside(exeFolder);
    for (const QString& message : {folderMessage, registryMessage, libraryMessage})
        if (!message.isEmpty()) msgBox(message);
    // The main window.
    auto* main = new frmMain;
    g.MainForm = main;
    main->Form_Load();
    return main;
}

frmMain* Main() {
    InstallModalDialogRecall();
    FollowHeldKeys();
    frmMain* main = LoadProgram();
    main->showMaximized();
    // The welcome screen, without waiting for it.
    runCommand(Command::ShowWelcomeScreen);
    return main;
}

}  // namespace kalv::app
