// The file-backed registry and object creation by class id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"
#include "temp_dir.h"

using namespace kalv;
using reg::Root;

TEST(Registry, KeysValuesAndSubkeysSurviveTheFile) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    EXPECT_FALSE(r.getValue(Root::ClassesRoot, "CLSID"));
    ASSERT_EQ(r.setValue(Root::ClassesRoot, "A\\B\\C", "", "default \"quoted\" \\ text"),
              com::S_OK);
    ASSERT_EQ(r.setValue(Root::ClassesRoot, "A\\B\\C", "Name", "line1\nline2"), com::S_OK);
    ASSERT_EQ(r.createKey(Root::ClassesRoot, "A\\D"), com::S_OK);
    ASSERT_EQ(r.setValue(Root::CurrentUser, "Settings", "MainLeft", "1200"), com::S_OK);

    reg::Registry again(dir.file("registry"));
    EXPECT_EQ(again.getValue(Root::ClassesRoot, "a\\b\\c"), "default \"quoted\" \\ text");
    EXPECT_EQ(again.getValue(Root::ClassesRoot, "A\\B\\C", "name"), "line1\nline2");
    EXPECT_EQ(again.enumSubkey(Root::ClassesRoot, "A", 0), "B");
    EXPECT_EQ(again.enumSubkey(Root::ClassesRoot, "A", 1), "D");
    EXPECT_FALSE(again.enumSubkey(Root::ClassesRoot, "A", 2));
    EXPECT_FALSE(again.getValue(Root::ClassesRoot, "Settings", "MainLeft"));
    EXPECT_EQ(again.getValue(Root::CurrentUser, "Settings", "MainLeft"), "1200");
}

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

TEST(Registry, CorruptFileIsReportedAndNeverOverwritten) {
    test::TempDir dir;
    const std::string path = dir.file("registry");
    const std::string garbage = "[HKEY_CLASSES_ROOT\\A]\nthis is not a value line\n";
    test::writeFile(path, garbage);
    reg::Registry r(path);
    EXPECT_TRUE(r.corrupt());
    EXPECT_FALSE(r.keyExists(Root::ClassesRoot, "A"));
    EXPECT_EQ(r.setValue(Root::ClassesRoot, "B", "", "x"), com::REGDB_E_READREGDB);
    EXPECT_EQ(test::readFile(path), garbage);
}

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
    void* result = reinterpret_cast<void*>(1);

    reg::Registry missing(dir.file("absent/registry"));
    EXPECT_EQ(com::CoCreateInstance(missing, clsid, com::IID_IUnknown, &result),
              com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(result, nullptr);

    reg::Registry r(dir.file("registry"));
    r.setValue(Root::ClassesRoot, server, "", dir.file("no-such-library.so"));
    EXPECT_EQ(com::CoCreateInstance(r, clsid, com::IID_IUnknown, &result),
              com::CLASS_E_CLASSNOTAVAILABLE);

    // A real library that exports no DllGetClassObject.
    for (const char* libc :
         {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6"})
        if (std::filesystem::exists(libc)) {
            r.setValue(Root::ClassesRoot, server, "", libc);
            EXPECT_EQ(com::CoCreateInstance(r, clsid, com::IID_IUnknown, &result),
                      com::CLASS_E_CLASSNOTAVAILABLE);
            break;
        }

    test::writeFile(dir.file("registry"), "garbage\n");
    EXPECT_EQ(com::CoCreateInstance(r, clsid, com::IID_IUnknown, &result),
              com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(result, nullptr);
}
