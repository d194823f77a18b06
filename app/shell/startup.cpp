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
#include "kalv/platform/own_library.h"
#include "kalv/platform/registry.h"
#include "run/library_classes.h"
#include "program/commands.h"
#include "program/folders.h"
#include "program/globals.h"
#include "shell/main_window.h"

namespace kalv::app {

namespace {

// The library the registry names for the class; nullopt when the class is not registered.
std::optional<std::string> registeredLibrary(const LibraryClass& c) {
    kalv::reg::Registry registry;
    return registry.getValue(kalv::reg::Root::ClassesRoot,
                             "CLSID\\" + com::guidToString(c.clsid) + "\\InprocServer32");
}

// Whether the library at the path serves the class: it loads, and its class factory for the
// class can be had. One that does is left loaded, as object creation will load it anyway. Why a
// library was refused goes into `refused`.
bool servesClass(const std::string& path, const com::CLSID& clsid, std::string& refused) {
    const paths::LoadedLibrary loaded = paths::LoadOwnLibrary(path, RTLD_NOW | RTLD_LOCAL);
    if (loaded.refusal) refused = paths::WhyNotLoaded(loaded);
    if (!loaded.ok()) return false;
    com::IClassFactory* factory = nullptr;
    if (auto getClassObject = reinterpret_cast<com::DllGetClassObjectFn>(
            ::dlsym(loaded.handle, "DllGetClassObject"))) {
        if (com::FAILED(
                getClassObject(clsid, com::IID_IClassFactory, reinterpret_cast<void**>(&factory))))
            factory = nullptr;
    }
    if (factory) {
        factory->Release();
        return true;
    }
    ::dlclose(loaded.handle);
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

// What the start-up message says of the library beside the program that could not be
// registered, and why.
QString registrationFailure(const QString& path, const QString& why) {
    return QStringLiteral("The library beside the program, ") + path +
           QStringLiteral(", could not be registered: ") + why;
}

// Why the registration of the library beside the program failed. It changed the registry with
// the library's own copy of the registry's code, so the reason is found again here.
QString whyRegistrationFailed(com::HRESULT hr) {
    kalv::reg::Registry registry;
    const std::string why = registry.whyChangesAreRefused();
    return why.empty() ? QStringLiteral("its registration failed with 0x%1.")
                             .arg(QString::number(unsigned(hr), 16).toUpper())
                       : fromPath(why);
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

// Registers the library at the path by its own DllRegisterServer; whether it is registered now.
// Why it could not be is added to `messages`, but for a library that is not there or does not
// load, or a registry that could not be read (told of at start-up, with its reason).
bool registerLibrary(const QString& path, QStringList& messages) {
    if (!QFileInfo::exists(path)) return false;
    const paths::LoadedLibrary loaded =
        paths::LoadOwnLibrary(QFile::encodeName(path).toStdString(), RTLD_NOW | RTLD_LOCAL);
    if (loaded.refusal)
        messages << registrationFailure(path, fromPath(paths::WhyNotLoaded(loaded)));
    if (!loaded.ok()) return false;
    auto fn = reinterpret_cast<kalv::com::DllRegisterServerFn>(
        ::dlsym(loaded.handle, "DllRegisterServer"));
    const com::HRESULT hr = fn ? fn() : com::E_FAIL;
    const bool registeredNow = fn && com::SUCCEEDED(hr);
    ::dlclose(loaded.handle);
    if (fn && !registeredNow && !kalv::reg::Registry().unreadable())
        messages << registrationFailure(path, whyRegistrationFailed(hr));
    return registeredNow;
}

}  // namespace

QString registerLibrariesBeside(const QString& folder) {
    QStringList messages;
    for (const LibraryClass& c : LibraryClasses()) {
        const QString path = withTrailingSlash(folder) + QString::fromLatin1(c.library);
        const std::optional<std::string> current = registeredLibrary(c);
        const bool exists = current && QFileInfo::exists(fromPath(*current));
        std::string refused;
        if (exists && servesClass(*current, c.clsid, refused)) continue;
        const bool registeredNow = registerLibrary(path, messages);
        // A registered file that is there but is not the library would otherwise fail every run
        // without saying why; one that was not loaded says why, registered in its place or not.
        if (!exists || (!registeredNow && refused.empty())) continue;
        QString said = QStringLiteral("The file ") + fromPath(*current) +
                       QStringLiteral(" registered for ") + QString::fromLatin1(c.library) +
                       (refused.empty() ? QStringLiteral(" is not that library.")
                                        : QStringLiteral(" was not loaded: ") + fromPath(refused));
        if (registeredNow)
            said += QStringLiteral(" The one beside the program, ") + path +
                    QStringLiteral(", is registered in its place.");
        messages << said;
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
