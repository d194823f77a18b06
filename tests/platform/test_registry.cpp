// The file-backed registry and object creation by class id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kalv/platform/create_instance.h"
#include "file_permissions.h"
#include "kalv/platform/registry.h"
#include "temp_dir.h"

using namespace kalv;
using reg::Root;

// Writes through one Registry and reads through a second one opened on the same file. The values
// can only come from what the first one saved. Key paths and value names match regardless of case,
// and the empty value name is the key's default value.
TEST(Registry, KeysValuesAndSubkeysSurviveTheFile) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    // With no file yet, the registry reads as empty and a lookup returns an empty result rather
    // than failing.
    EXPECT_FALSE(r.getValue(Root::ClassesRoot, "CLSID"));
    ASSERT_EQ(r.setValue(Root::ClassesRoot, "A\\B\\C", "", "default \"quoted\" \\ text"),
              com::S_OK);
    ASSERT_EQ(r.setValue(Root::ClassesRoot, "A\\B\\C", "Name", "line1\nline2"), com::S_OK);
    ASSERT_EQ(r.createKey(Root::ClassesRoot, "A\\D"), com::S_OK);
    ASSERT_EQ(r.setValue(Root::CurrentUser, "Settings", "MainLeft", "1200"), com::S_OK);

    reg::Registry again(dir.file("registry"));
    // The lower-case path still finds the key written as "A\\B\\C". The quotes, the backslash and
    // (below) the newline come back unchanged after the round trip through the file.
    EXPECT_EQ(again.getValue(Root::ClassesRoot, "a\\b\\c"), "default \"quoted\" \\ text");
    EXPECT_EQ(again.getValue(Root::ClassesRoot, "A\\B\\C", "name"), "line1\nline2");
    // Subkeys are enumerated by index: B and D were both made under A. An index past the last
    // subkey, here 2, returns an empty result.
    EXPECT_EQ(again.enumSubkey(Root::ClassesRoot, "A", 0), "B");
    EXPECT_EQ(again.enumSubkey(Root::ClassesRoot, "A", 1), "D");
    EXPECT_FALSE(again.enumSubkey(Root::ClassesRoot, "A", 2));
    // Each root is a separate tree, so the same key under ClassesRoot does not see CurrentUser's
    // value.
    EXPECT_FALSE(again.getValue(Root::ClassesRoot, "Settings", "MainLeft"));
    EXPECT_EQ(again.getValue(Root::CurrentUser, "Settings", "MainLeft"), "1200");
}

// The store is written through a symlink. Afterwards the link must still be a link, and the target
// must keep the 0600 mode set before the write.
TEST(Registry, AFileBehindALinkStaysThereAndKeepsItsMode) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("kept"));
    const std::string target = dir.file("kept/registry");
    {
        reg::Registry first(target);
        ASSERT_EQ(first.createKey(Root::ClassesRoot, "A"), com::S_OK);
    }
    ::chmod(target.c_str(), 0600);
    // The link's relative target "kept/registry" is resolved from the link's own folder.
    std::filesystem::create_symlink("kept/registry", dir.file("registry"));

    reg::Registry r(dir.file("registry"));
    ASSERT_EQ(r.setValue(Root::CurrentUser, "Settings", "MainLeft", "1200"), com::S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("registry")));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The 07777 mask also covers the setuid, setgid and sticky bits, so the mode must be exactly
    // 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(reg::Registry(target).getValue(Root::CurrentUser, "Settings", "MainLeft"), "1200");
}

// deleteKey returns E_FAIL both for a key that still has subkeys and for a key that no longer
// exists.
TEST(Registry, DeleteKeyRefusesKeysWithSubkeys) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    r.createKey(Root::ClassesRoot, "A\\B");
    EXPECT_EQ(r.deleteKey(Root::ClassesRoot, "A"), com::E_FAIL);
    EXPECT_EQ(r.deleteKey(Root::ClassesRoot, "A\\B"), com::S_OK);
    EXPECT_EQ(r.deleteKey(Root::ClassesRoot, "A"), com::S_OK);
    EXPECT_EQ(r.deleteKey(Root::ClassesRoot, "A"), com::E_FAIL);
    EXPECT_FALSE(r.keyExists(Root::ClassesRoot, "A"));
}

// The second line is neither a section nor a value, so the whole file counts as unreadable. None
// of its keys are visible, and a change is refused with REGDB_E_READREGDB without touching the
// bytes.
TEST(Registry, UnreadableFileIsReportedAndNeverOverwritten) {
    test::TempDir dir;
    const std::string path = dir.file("registry");
    const std::string garbage = "[HKEY_CLASSES_ROOT\\A]\nthis is not a value line\n";
    test::writeFile(path, garbage);
    reg::Registry r(path);
    EXPECT_TRUE(r.unreadable());
    EXPECT_FALSE(r.keyExists(Root::ClassesRoot, "A"));
    EXPECT_EQ(r.setValue(Root::ClassesRoot, "B", "", "x"), com::REGDB_E_READREGDB);
    EXPECT_EQ(test::readFile(path), garbage);
}

TEST(Registry, AnUnreadableFileIsSetAsideUnderAFreeName) {
    const std::string good = "[HKEY_CLASSES_ROOT\\A]\n@=\"x\"\n";
    // Each case gives the file's bytes, an optional earlier aside file, and the name the file
    // should be moved to. An empty file and a well-formed file are readable, so nothing is moved.
    const struct {
        const char* name;
        std::string bytes;
        const char* earlierAside;  // a file already kept aside, which must stay as it is
        const char* asideName;     // nullptr: the file is readable and stays
    } cases[] = {
        {"random text", "\x01\x7f random text\n", nullptr, "registry.damaged"},
        {"cut mid-line", good + "\"InprocServer32\"=\"/usr/lib/x", nullptr, "registry.damaged"},
        {"one kept aside before", "[nowhere\n", "older", "registry.damaged-2"},
        {"readable", good, nullptr, nullptr},
        {"empty", "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir.file("registry");
        test::writeFile(path, c.bytes);
        // With "registry.damaged" already taken, the aside name moves on to "registry.damaged-2",
        // and the earlier file must keep its "older" content.
        if (c.earlierAside) test::writeFile(path + ".damaged", c.earlierAside);
        reg::Registry r(path);
        EXPECT_EQ(r.unreadable(), c.asideName != nullptr) << c.name;
        std::error_code ec;
        // setAside leaves ec clear both when it moves the file and when there is nothing to move.
        // In the second case it returns an empty result.
        const auto aside = r.setAside(ec);
        EXPECT_FALSE(ec) << c.name;
        if (!c.asideName) {
            EXPECT_FALSE(aside) << c.name;
            EXPECT_EQ(test::readFile(path), c.bytes) << c.name;
            continue;
        }
        ASSERT_EQ(aside, dir.file(c.asideName)) << c.name;
        EXPECT_EQ(test::readFile(*aside), c.bytes) << c.name;
        if (c.earlierAside) {
            EXPECT_EQ(test::readFile(path + ".damaged"), c.earlierAside) << c.name;
        }
        // The next change makes a new file.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        // Once the file is moved away, the same Registry object is writable again and creates a
        // fresh file at the original path.
        EXPECT_EQ(r.setValue(Root::ClassesRoot, "B", "", "y"), com::S_OK) << c.name;
        EXPECT_FALSE(r.unreadable()) << c.name;
        EXPECT_EQ(reg::Registry(path).getValue(Root::ClassesRoot, "B"), "y") << c.name;
    }
}

// A directory at the store's path counts as unreadable. setAside renames the directory with its
// contents, and the registry then stops reporting itself unreadable.
TEST(Registry, AFolderInPlaceOfTheFileIsSetAsideWhole) {
    test::TempDir dir;
    // A folder cannot be read as the registry; it is moved aside with what it holds.
    const std::string path = dir.file("registry");
    std::filesystem::create_directories(path);
    test::writeFile(path + "/inside", "x");
    reg::Registry r(path);
    EXPECT_TRUE(r.unreadable());
    std::error_code ec;
    const auto aside = r.setAside(ec);
    ASSERT_EQ(aside, dir.file("registry.damaged"));
    EXPECT_EQ(test::readFile(*aside + "/inside"), "x");
    EXPECT_FALSE(r.unreadable());
}

// Another process changes the file between r's reads. Each new value has five letters, like
// "first", so the file's size never changes, yet r must still return the latest value.
TEST(Registry, ARegistrationByAnotherProcessIsSeen) {
    test::TempDir dir;
    const std::string path = dir.file("registry");
    reg::Registry r(path);
    ASSERT_EQ(r.setValue(Root::ClassesRoot, "CLSID\\A", "", "first"), com::S_OK);
    ASSERT_EQ(r.getValue(Root::ClassesRoot, "CLSID\\A"), "first");
    // Changes of the same size, made by other processes one after the other.
    for (const char* value : {"other", "third"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            reg::Registry theirs(path);
            ::_exit(theirs.setValue(Root::ClassesRoot, "CLSID\\A", "", value) == com::S_OK ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(r.getValue(Root::ClassesRoot, "CLSID\\A"), value);
    }
}

// When a save fails, the in-memory state must be left unchanged. The value stays "kept", and key B
// is not visible even through the same object.
TEST(Registry, AChangeThatIsNotSavedIsNotSeenEither) {
    test::TempDir dir;
    const std::string path = dir.file("registry");
    reg::Registry r(path);
    ASSERT_EQ(r.setValue(Root::ClassesRoot, "A", "", "kept"), com::S_OK);
    // The folder may not be written now, so no new file can be made in it.
    test::FilePermissionsEnforced enforced;
    // Requires that folder permissions are actually enforced for this process; otherwise the 0555
    // folder would not block the write.
    ASSERT_TRUE(enforced.holds());
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_EQ(r.setValue(Root::ClassesRoot, "A", "", "lost"), com::REGDB_E_WRITEREGDB);
    EXPECT_EQ(r.createKey(Root::ClassesRoot, "B"), com::REGDB_E_WRITEREGDB);
    EXPECT_EQ(r.getValue(Root::ClassesRoot, "A"), "kept");
    EXPECT_FALSE(r.keyExists(Root::ClassesRoot, "B"));
    ::chmod(dir.path().c_str(), 0755);
}

// KALVENO_REGISTRY is used as the path when set. Without it, the path is built as XDG_CONFIG_HOME
// + "/kalveno/registry".
TEST(Registry, LocationComesFromTheEnvironment) {
    ::setenv("KALVENO_REGISTRY", "/tmp/somewhere/registry", 1);
    EXPECT_EQ(reg::defaultRegistryPath(), "/tmp/somewhere/registry");
    ::unsetenv("KALVENO_REGISTRY");
    ::setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(reg::defaultRegistryPath(), "/tmp/config/kalveno/registry");
}

TEST(CreateInstance, FailuresGiveThePlatformCodes) {
    test::TempDir dir;
    const com::CLSID clsid = com::guid("{11111111-2222-3333-4444-555555555555}");
    const std::string server = "CLSID\\" + com::guidToString(clsid) + "\\InprocServer32";
    // result starts as a non-null value so the checks can see CoCreateInstance reset it to nullptr
    // on failure.
    void* result = reinterpret_cast<void*>(1);

    // A registry whose folder does not exist has no entry for the class, so the result is
    // REGDB_E_CLASSNOTREG.
    reg::Registry missing(dir.file("absent/registry"));
    EXPECT_EQ(com::CoCreateInstance(missing, clsid, com::IID_IUnknown, &result),
              com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(result, nullptr);

    reg::Registry r(dir.file("registry"));
    // The class is registered, but its library path does not exist. That is reported as
    // CLASS_E_CLASSNOTAVAILABLE rather than as an unregistered class.
    r.setValue(Root::ClassesRoot, server, "", dir.file("no-such-library.so"));
    EXPECT_EQ(com::CoCreateInstance(r, clsid, com::IID_IUnknown, &result),
              com::CLASS_E_CLASSNOTAVAILABLE);

    // A real library that exports no DllGetClassObject.
    for (const char* libc :
         {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6"})
        if (std::filesystem::exists(libc)) {
            // Only the first existing of the two common libm locations is tried. If neither
            // exists, this check is skipped.
            r.setValue(Root::ClassesRoot, server, "", libc);
            EXPECT_EQ(com::CoCreateInstance(r, clsid, com::IID_IUnknown, &result),
                      com::CLASS_E_CLASSNOTAVAILABLE);
            break;
        }

    // Replacing the file under the already-open r must make r see the unreadable content. The
    // registered class then answers as not registered.
    test::writeFile(dir.file("registry"), "garbage\n");
    EXPECT_EQ(com::CoCreateInstance(r, clsid, com::IID_IUnknown, &result),
              com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(result, nullptr);
}

// A missing file is simply empty, with no refusal message. A symlink that points to itself makes
// its path impossible to resolve, and lastRefusal must say so and name the path.
TEST(Registry, AMissingStoreIsEmptyAndOneThatCannotBeLookedAtIsSaid) {
    test::TempDir dir;
    reg::Registry missing(dir.file("registry"));
    EXPECT_FALSE(missing.getValue(Root::ClassesRoot, "CLSID"));
    EXPECT_EQ(missing.lastRefusal(), "");
    ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
    const std::string looped = dir.file("loop/registry");
    reg::Registry behindALoop(looped);
    EXPECT_FALSE(behindALoop.getValue(Root::ClassesRoot, "CLSID"));
    EXPECT_TRUE(behindALoop.lastRefusal().starts_with("The registry file \"" + looped +
                                                      "\" could not be looked at ("))
        << behindALoop.lastRefusal();
}
