// The registry's store and lock against what another user (nobody, played by root's children)
// put on their paths in a folder shared with nobody's group (2775) and in one open to all
// (1777): nothing of root's is written, changed, read into the store or waited on, and the store
// never takes its mode from a file of nobody's.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"
#include "../app/common/save/mounted_file_system.h"
#include "kalv/platform/write_target.h"
#include "planted_targets.h"

using namespace kalv;
using reg::Root;
using test::asNobody;
using test::kNobody;
using test::Planted;
using test::PlantingTree;
using test::readFile;
using test::TerminalPair;
using test::writeFile;

namespace {

const std::string kPrivateRegistry =
    "; KALVENO registry\n[HKEY_CURRENT_USER\\Private]\n@=\"root's own\"\n";

// How a change of the registry ended, run in a child of root's that is stopped after five
// seconds: a change that waits on what nobody put there fails the test instead of hanging it.
enum class Change { Saved, NotWritten, NotRead, Other, Waited };

Change changeInChild(const std::string& store) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        paths::AssumeHardLinksUnprotected(true);
        const com::HRESULT hr =
            reg::Registry(store).setValue(Root::CurrentUser, "Settings", "MainLeft", "1200");
        ::_exit(hr == com::S_OK                 ? 0
                : hr == com::REGDB_E_WRITEREGDB ? 1
                : hr == com::REGDB_E_READREGDB  ? 2
                                                : 3);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return Change::Other;
    if (!WIFEXITED(status)) return Change::Waited;
    return static_cast<Change>(WEXITSTATUS(status));
}

std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

TEST(RegistryPlanted, NothingAnotherUserPutOnTheStoresPathIsWrittenReadOrWaitedOn) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    for (const char* where : {"a group folder", "a folder open to all"}) {
        for (const test::PlantedCase& c : test::kPlantedCases) {
            SCOPED_TRACE(std::string(c.what) + " in " + where);
            const PlantingTree tree(kPrivateRegistry);
            const TerminalPair terminal;
            ASSERT_TRUE(terminal.ready());
            const std::string folder = where[2] == 'g' ? tree.shared : tree.open;
            const test::Planting planted =
                test::plant(tree, folder, "registry", c.planted, terminal);
            ASSERT_TRUE(planted.ok);
            const std::vector<std::string> secretNames = tree.secretNames();

            const Change change = changeInChild(planted.folder + "/registry");

            EXPECT_NE(change, Change::Waited);
            // A second name is replaced, as any file at the store's name: the file it also names
            // is not written.
            if (c.planted != Planted::SecondName) {
                EXPECT_NE(change, Change::Saved);
            }
            EXPECT_EQ(readFile(tree.privateFile), kPrivateRegistry);
            EXPECT_EQ(tree.secretNames(), secretNames);
            EXPECT_EQ(test::readWaiting(planted.reader.get()), "");
            EXPECT_EQ(terminal.written(), "");
            if (c.planted != Planted::SecondName) {
                EXPECT_TRUE(test::stillThere(planted));
            }
        }
    }
}

// Beside the store: nobody's link under the name a writer with a fixed helper name would use,
// nobody's link or lock file under the lock's name, and a store of nobody's open to all.
TEST(RegistryPlanted, HelperNamesLockAndModeAreNeverAnotherUsers) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    struct Case {
        const char* what;
        std::function<bool(const PlantingTree&, const std::string& store)> byNobody;
        Change change;
    };
    const Case cases[] = {
        {"a link as <store>.tmp to root's private file",
         [](const PlantingTree& t, const std::string& store) {
             return ::symlink(t.privateFile.c_str(), (store + ".tmp").c_str()) == 0;
         },
         Change::Saved},
        {"a link as the lock to a name in root's private folder",
         [](const PlantingTree& t, const std::string& store) {
             return ::symlink((t.secret + "/made.lock").c_str(), (store + ".lock").c_str()) == 0;
         },
         Change::NotWritten},
        {"a link as the lock to root's private file",
         [](const PlantingTree& t, const std::string& store) {
             return ::symlink(t.privateFile.c_str(), (store + ".lock").c_str()) == 0;
         },
         Change::NotWritten},
        {"a pipe as the lock",
         [](const PlantingTree&, const std::string& store) {
             return ::mkfifo((store + ".lock").c_str(), 0666) == 0;
         },
         Change::NotWritten},
        {"a store of nobody's that anyone may change, with nobody's setuid bit",
         [](const PlantingTree&, const std::string& store) {
             writeFile(store, kPrivateRegistry);
             return ::chmod(store.c_str(), 06777) == 0;
         },
         Change::NotRead},
    };
    const mode_t mask = ::umask(022);
    for (const char* where : {"a group folder", "a folder open to all"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + where);
            const PlantingTree tree(kPrivateRegistry);
            const std::string store = (where[2] == 'g' ? tree.shared : tree.open) + "/registry";
            ASSERT_EQ(asNobody([&] { return c.byNobody(tree, store) ? 0 : 1; }), 0);
            const std::vector<std::string> secretNames = tree.secretNames();

            EXPECT_EQ(changeInChild(store), c.change);

            EXPECT_EQ(readFile(tree.privateFile), kPrivateRegistry);
            EXPECT_EQ(tree.secretNames(), secretNames);
            struct stat st {};
            if (c.change == Change::Saved) {
                ASSERT_EQ(::lstat(store.c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_uid, 0u);
                EXPECT_EQ(modeText(st.st_mode), "0644") << "from the umask, never from nobody's";
                EXPECT_EQ(reg::Registry(store).getValue(Root::CurrentUser, "Settings", "MainLeft"),
                          "1200");
            }
        }
    }
    ::umask(mask);
}

// A lock file of nobody's, which nobody holds: the change is not left waiting for nobody to
// let go, nor done unlocked.
TEST(RegistryPlanted, ALockFileOfAnotherUsersIsNotWaitedOn) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const PlantingTree tree;
    const std::string store = tree.open + "/registry";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(ready[0]);
        if (!test::becomeNobody()) ::_exit(250);
        const int fd = ::open((store + ".lock").c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    EXPECT_EQ(changeInChild(store), Change::NotWritten);
    EXPECT_FALSE(std::filesystem::exists(store));

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

// The user's own and root's links still lead the store where they point, on the way and as the
// store itself; a damaged store behind root's link is set aside where it lies.
TEST(RegistryPlanted, RootsOwnLinksAreFollowed) {
    const PlantingTree tree;
    const std::string kept = tree.base + "/kept";
    ASSERT_EQ(::mkdir(kept.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(kept.c_str(), (tree.shared + "/cfg").c_str()), 0);
    const std::string store = tree.shared + "/cfg/kalveno/registry";
    EXPECT_EQ(changeInChild(store), Change::Saved);
    EXPECT_EQ(reg::Registry(kept + "/kalveno/registry")
                  .getValue(Root::CurrentUser, "Settings", "MainLeft"),
              "1200");

    writeFile(kept + "/kalveno/registry", "damaged\n");
    ASSERT_EQ(::symlink((kept + "/kalveno/registry").c_str(), (tree.base + "/registry").c_str()),
              0);
    reg::Registry behindLink(tree.base + "/registry");
    EXPECT_TRUE(behindLink.unreadable());
    std::error_code ec;
    EXPECT_EQ(behindLink.setAside(ec), kept + "/kalveno/registry.damaged");
    EXPECT_EQ(readFile(kept + "/kalveno/registry.damaged"), "damaged\n");
    EXPECT_TRUE(std::filesystem::is_symlink(tree.base + "/registry"));
}

// A damaged store is never set aside through nobody's link, nor onto it.
TEST(RegistryPlanted, ADamagedStoreIsSetAsideOnlyWhereItIs) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const PlantingTree tree("damaged\n");
    const std::string store = tree.open + "/registry";
    ASSERT_EQ(asNobody([&] { return ::symlink(tree.privateFile.c_str(), store.c_str()); }), 0);
    reg::Registry throughLink(store);
    EXPECT_TRUE(throughLink.unreadable());
    std::error_code ec;
    EXPECT_FALSE(throughLink.setAside(ec));
    EXPECT_TRUE(ec);
    EXPECT_EQ(tree.secretNames(), std::vector<std::string>{"private"});

    const std::string own = tree.open + "/own";
    writeFile(own, "damaged\n");
    ASSERT_EQ(
        asNobody([&] { return ::symlink(tree.privateFile.c_str(), (own + ".damaged").c_str()); }),
        0);
    const auto aside = reg::Registry(own).setAside(ec);
    EXPECT_EQ(aside, own + ".damaged-2");
    EXPECT_TRUE(std::filesystem::is_symlink(own + ".damaged"));
    EXPECT_EQ(readFile(tree.privateFile), "damaged\n");
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* kMarkedClass = "{3F2A41C7-5B0E-4D8A-9C61-7E2B14D0A9F3}";

// A store that names `library` as the server of kMarkedClass.
std::string storeNaming(const std::string& library) {
    return std::string("; KALVENO registry\n[HKEY_CLASSES_ROOT\\CLSID\\") + kMarkedClass +
           "\\InprocServer32]\n@=\"" + library + "\"\n";
}

// A store, a damaged store or a lock file that nobody put in the registry's folder before root
// first used the registry there: nothing of it is read (none of its entries answers), nothing is
// written into it, it is not kept under another name, and what refuses it names the file, its
// owner and what to do.
TEST(RegistryPlanted, AnotherUsersStoreOrLockIsNeverReadWrittenOrKept) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nobody's store", "registry", storeNaming("/home/nobody/lib.so")},
        {"nobody's damaged store", "registry", "damaged\n"},
        {"nobody's lock file", "registry.lock", ""},
    };
    for (const char* where : {"a group folder", "a folder open to all"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + where);
            const PlantingTree tree;
            const std::string folder = where[2] == 'g' ? tree.shared : tree.open;
            const std::string store = folder + "/registry";
            const std::string planted = folder + '/' + c.name;
            ASSERT_EQ(kalv::test::writeAsNobody(planted, c.bytes, 0644), 0);
            struct stat before {};
            ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
            // Nor is a lock file of root's left beside the store, which would keep its owner
            // from every change.
            const std::vector<std::string> names = namesIn(folder);

            reg::Registry registry(store);
            EXPECT_FALSE(registry.getValue(
                Root::ClassesRoot, std::string("CLSID\\") + kMarkedClass + "\\InprocServer32"));
            EXPECT_NE(registry.setValue(Root::CurrentUser, "Settings", "MainLeft", "1200"),
                      com::S_OK);
            const std::string said = registry.lastRefusal();
            EXPECT_NE(said.find('"' + planted + "\" is a file that user \"nobody\" owns"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("Remove the file"), std::string::npos) << said;
            EXPECT_NE(said.find("KALVENO_REGISTRY"), std::string::npos) << said;
            std::error_code ec;
            EXPECT_FALSE(registry.setAside(ec));
            EXPECT_TRUE(ec);
            EXPECT_EQ(registry.whyChangesAreRefused(), said);

            struct stat after {};
            ASSERT_EQ(::lstat(planted.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, test::kNobody);
            EXPECT_EQ(readFile(planted), c.bytes);
            EXPECT_EQ(namesIn(folder), names) << "nothing else made, renamed or removed";
        }
    }
}

// Root's changes refused for nobody's store in a folder open to all leave no lock file there,
// so that nobody registers and starts after as before; a lock file of another user's that the
// user may not open is named as that user's.
TEST(RegistryPlanted, ARefusedChangeLeavesNoLockBehindAndAnotherUsersLockIsNamed) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const PlantingTree tree;
    const std::string store = tree.open + "/registry";
    const std::string key = std::string("CLSID\\") + kMarkedClass + "\\InprocServer32";
    ASSERT_EQ(test::writeAsNobody(store, storeNaming("/home/nobody/lib.so"), 0644), 0);
    {
        reg::Registry registry(store);
        EXPECT_NE(registry.setValue(Root::ClassesRoot, key, "", "/root/lib.so"), com::S_OK);
        EXPECT_FALSE(registry.whyChangesAreRefused().empty());
        std::error_code ec;
        EXPECT_FALSE(registry.setAside(ec));
    }
    EXPECT_EQ(namesIn(tree.open), std::vector<std::string>{"registry"});
    // Nobody's own registration, and start-up's reading of it.
    EXPECT_EQ(asNobody([&] {
                  // A new time for the store: the child's copy of root's kept judgement of it
                  // is not taken for nobody's.
                  ::utimensat(AT_FDCWD, store.c_str(), nullptr, 0);
                  reg::Registry registry(store);
                  return registry.setValue(Root::ClassesRoot, key, "", "/home/nobody/new.so") ==
                                     com::S_OK &&
                                 registry.whyChangesAreRefused().empty() &&
                                 reg::Registry(store).getValue(Root::ClassesRoot, key) ==
                                     "/home/nobody/new.so"
                             ? 0
                             : 1;
              }),
              0);

    // A lock of root's, 0600, that a refused change left before: nobody is told whose it is.
    const std::string lock = store + ".lock";
    ::unlink(lock.c_str());  // nobody's own, from the registration
    writeFile(lock, "");
    ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
    const test::TempDir told;
    ::chmod(told.path().c_str(), 0777);
    const std::string said = told.file("said");
    EXPECT_EQ(asNobody([&] {
                  reg::Registry registry(store);
                  const bool refused = registry.setValue(Root::ClassesRoot, key, "",
                                                         "/home/nobody/other.so") != com::S_OK;
                  writeFile(said, registry.lastRefusal());
                  return refused ? 0 : 1;
              }),
              0);
    EXPECT_NE(readFile(said).find("The registry's lock file \"" + lock + "\" is user \"root\"'s"),
              std::string::npos)
        << readFile(said);
}

// Where both the store and the lock file beside it are another user's, a change and a setting
// aside are refused for the store, judged before any lock is taken: taking away the lock alone
// would lead only to the next refusal.
TEST(RegistryPlanted, AnotherUsersStoreIsSaidBeforeTheirLockBesideIt) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const PlantingTree tree;
    const std::string store = tree.open + "/registry";
    ASSERT_EQ(test::writeAsNobody(store, storeNaming("/home/nobody/lib.so"), 0644), 0);
    ASSERT_EQ(test::writeAsNobody(store + ".lock", "", 0600), 0);
    reg::Registry registry(store);
    EXPECT_NE(registry.setValue(Root::CurrentUser, "Settings", "MainLeft", "1200"), com::S_OK);
    const std::string storeSaid = '"' + store + "\" is a file that user \"nobody\" owns";
    EXPECT_NE(registry.lastRefusal().find(storeSaid), std::string::npos) << registry.lastRefusal();
    std::error_code ec;
    EXPECT_FALSE(registry.setAside(ec));
    EXPECT_NE(registry.lastRefusal().find(storeSaid), std::string::npos) << registry.lastRefusal();
    EXPECT_EQ(namesIn(tree.open), (std::vector<std::string>{"registry", "registry.lock"}));
}

// On a disk whose mount lets every user write, the lock file a change or a setting aside makes
// is refused as soon as it is made, and goes again: nothing of the user's is left there.
TEST(RegistryPlanted, ALockRefusedOnADiskOthersMayWriteIsNotLeftThere) {
    KALV_REQUIRE_ROOT("only root can mount a disk");
    const auto run = test::onMounted(
        test::FileSystem::Fat, 0, 0,
        [](const std::string& at) {
            std::string wrong;
            reg::Registry registry(at + "/registry");
            if (registry.setValue(Root::CurrentUser, "Settings", "MainLeft", "1200") == com::S_OK)
                wrong += "the change was made\n";
            if (registry.whyChangesAreRefused().find("registry.lock") == std::string::npos)
                wrong += "the refusal does not name the lock: " + registry.lastRefusal() + '\n';
            if (!namesIn(at).empty()) wrong += "the change left a lock\n";
            std::error_code ec;
            if (registry.setAside(ec) || !ec) wrong += "the store was set aside\n";
            if (!namesIn(at).empty()) wrong += "the setting aside left a lock\n";
            return wrong;
        },
        nullptr, std::string("rw+,allow_other,default_permissions,uid=0,gid=0,umask=0000"));
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// Object creation never loads a library that a store of another user's names: loading runs the
// library's code in the user's process. The same store as root's own does lead to the library.
TEST(RegistryPlanted, NoLibraryThatAnotherUsersStoreNamesIsLoaded) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const std::string built = std::string(KALV_BIN_DIR) + "/libkalv_test_marker.so";
    ASSERT_TRUE(std::filesystem::exists(built));
    // Nobody's store first: a library loaded once is not loaded again in the process, so the
    // store of root's own, which names a copy of its own, comes second.
    for (const bool nobodys : {true, false}) {
        SCOPED_TRACE(nobodys ? "nobody's store" : "root's own store");
        const PlantingTree tree;
        const std::string store = tree.open + "/registry";
        const std::string library =
            tree.open + (nobodys ? "/nobodys-library.so" : "/roots-library.so");
        const std::string marker = tree.secret + "/loaded";
        ASSERT_EQ(::setenv("KALVENO_TEST_MARKER", marker.c_str(), 1), 0);
        std::filesystem::copy_file(built, library);
        ASSERT_EQ(::chmod(library.c_str(), 0755), 0);
        writeFile(store, storeNaming(library));
        if (nobodys) {
            ASSERT_EQ(::chown(library.c_str(), test::kNobody, test::kNobody), 0);
            ASSERT_EQ(::chown(store.c_str(), test::kNobody, test::kNobody), 0);
        }
        reg::Registry registry(store);
        void* object = nullptr;
        const com::HRESULT hr =
            com::CoCreateInstance(registry, com::guid(kMarkedClass), com::IID_IUnknown, &object);
        EXPECT_EQ(object, nullptr);
        if (nobodys) {
            EXPECT_EQ(hr, com::REGDB_E_CLASSNOTREG);
            EXPECT_FALSE(std::filesystem::exists(marker)) << "the library of nobody's was loaded";
        } else {
            EXPECT_EQ(hr, com::CLASS_E_CLASSNOTAVAILABLE);
            EXPECT_EQ(readFile(marker), "loaded\n");
        }
        ::unsetenv("KALVENO_TEST_MARKER");
    }
}

// A store nobody wrote in a group folder, reached through a link of root's own, as the store's
// name or as a folder on the way: the owner rule judges the file the link leads to, so none of
// its entries answers and the library it names is not loaded.
TEST(RegistryPlanted, AnotherUsersStoreReachedThroughRootsOwnLinkIsNotReadNorItsLibraryLoaded) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const std::string built = std::string(KALV_BIN_DIR) + "/libkalv_test_marker.so";
    ASSERT_TRUE(std::filesystem::exists(built));
    for (const bool onTheWay : {false, true}) {
        SCOPED_TRACE(onTheWay ? "root's link as a folder on the way" : "root's link as the store");
        const PlantingTree tree;
        const std::string library = tree.shared + "/library.so";
        const std::string nobodys = tree.shared + "/registry";
        const std::string marker = tree.secret + "/loaded";
        std::filesystem::copy_file(built, library);
        ASSERT_EQ(::chown(library.c_str(), test::kNobody, test::kNobody), 0);
        ASSERT_EQ(::chmod(library.c_str(), 0755), 0);
        ASSERT_EQ(test::writeAsNobody(nobodys, storeNaming(library), 0644), 0);
        const std::string link = tree.base + (onTheWay ? "/kept" : "/registry");
        ASSERT_EQ(::symlink(onTheWay ? tree.shared.c_str() : nobodys.c_str(), link.c_str()), 0);
        const std::string store = onTheWay ? link + "/registry" : link;
        ASSERT_EQ(::setenv("KALVENO_TEST_MARKER", marker.c_str(), 1), 0);

        reg::Registry registry(store);
        EXPECT_FALSE(registry.getValue(Root::ClassesRoot,
                                       std::string("CLSID\\") + kMarkedClass + "\\InprocServer32"));
        void* object = nullptr;
        const com::HRESULT hr =
            com::CoCreateInstance(registry, com::guid(kMarkedClass), com::IID_IUnknown, &object);
        EXPECT_EQ(object, nullptr);
        EXPECT_NE(hr, com::S_OK);
        EXPECT_FALSE(std::filesystem::exists(marker)) << "the library of nobody's was loaded";
        EXPECT_EQ(readFile(nobodys), storeNaming(library));
        ::unsetenv("KALVENO_TEST_MARKER");
    }
}

}  // namespace
