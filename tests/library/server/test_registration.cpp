// Self-registration of the class and the type library.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "registration.h"
#include "temp_dir.h"

using namespace kalv;
using reg::Root;

namespace {

// The class's key below the classes root, used by every test here.
const std::string kClassKey = "CLSID\\{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}";

// Counts the keys and values of the registry file below the classes root.
std::pair<int, int> countClassEntries(const std::string& path) {
    // Counts are kept only inside sections whose header holds the ProgID or the class key, matched
    // as a substring after a backslash. "Kalvlib4.Kalvlib4.1.0" and every subkey therefore count
    // too, while the TypeLib key does not. Value lines are the default value (@) or named values
    // (").
    std::ifstream in(path);
    std::string line;
    int keys = 0, values = 0;
    bool inClassKeys = false;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            inClassKeys = line.find("\\Kalvlib4.Kalvlib4") != std::string::npos ||
                          line.find("\\" + kClassKey) != std::string::npos;
            // Registration writes 5 ProgID keys and 5 class keys, which gives 10. There are 10
            // defaults plus ThreadingModel, which gives 11 values.
            if (inClassKeys) ++keys;
        } else if (inClassKeys && (line.starts_with("@") || line.starts_with("\""))) {
            ++values;
        }
    }
    return {keys, values};
}

// A registry whose deletions of one key always fail, as a key held open elsewhere would.
class StubbornRegistry : public reg::Registry {
  public:
    using Registry::Registry;
    com::HRESULT deleteKey(Root root, const std::string& key) override {
        // Any key whose path ends in "Stuck" fails to delete; every other key goes to the base
        // registry.
        if (key.ends_with("Stuck")) return com::E_FAIL;
        return Registry::deleteKey(root, key);
    }
};

}  // namespace

TEST(Registration, WritesTenClassKeysAndElevenValuesTwiceWithoutError) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    const std::string lib = dir.file("Kalvlib4.so");
    // The library path must name an existing file, so an empty one is written.
    test::writeFile(lib, "");
    // Running the same registration twice must give the same counts, so the second round
    // overwrites and adds nothing.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(lib::RegisterServer(r, lib), com::S_OK);
        EXPECT_EQ(countClassEntries(r.path()), std::make_pair(10, 11));
    }
    const struct {
        std::string key, name, data;
    } expected[] = {
        {"Kalvlib4.Kalvlib4", "", "Kalvlib4 Class"},
        {"Kalvlib4.Kalvlib4\\CLSID", "", "{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}"},
        {"Kalvlib4.Kalvlib4\\CurVer", "", "Kalvlib4.Kalvlib4.1.0"},
        {"Kalvlib4.Kalvlib4.1.0", "", "Kalvlib4 Class"},
        {"Kalvlib4.Kalvlib4.1.0\\CLSID", "", "{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}"},
        {kClassKey, "", "Kalvlib4 Class"},
        {kClassKey + "\\ProgID", "", "Kalvlib4.Kalvlib4.1.0"},
        {kClassKey + "\\VersionIndependentProgID", "", "Kalvlib4.Kalvlib4"},
        {kClassKey + "\\TypeLib", "", "{81EB6022-B8DC-11D5-98E0-00B0D0C5236B}"},
        {kClassKey + "\\InprocServer32", "", lib},
        {kClassKey + "\\InprocServer32", "ThreadingModel", "APARTMENT"},
        {"TypeLib\\{81EB6022-B8DC-11D5-98E0-00B0D0C5236B}\\1.0", "", "Kalvlib4 1.0 Type Library"},
    };
    // An empty value name reads the key's default value.
    for (const auto& e : expected) EXPECT_EQ(r.getValue(Root::ClassesRoot, e.key, e.name), e.data);
    EXPECT_FALSE(r.keyExists(Root::ClassesRoot, kClassKey + "\\Programmable"));
}

TEST(Registration, MissingTypeLibraryFileIsReportedWithClassKeysKept) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    // A missing library file fails the registration, yet the class keys, InprocServer32 included,
    // are already written.
    EXPECT_TRUE(com::FAILED(lib::RegisterServer(r, dir.file("gone.so"))));
    EXPECT_TRUE(r.keyExists(Root::ClassesRoot, kClassKey + "\\InprocServer32"));
    // An empty library path is refused with the class error.
    EXPECT_EQ(lib::RegisterServer(r, ""), com::SELFREG_E_CLASS);
}

// A library unpacked deep in the folder tree registers, and its path comes back whole from the
// registry file; only a path longer than any the system accepts is refused, before anything is
// written.
TEST(Registration, ADeepPathRegistersAndOnlyAnImpossibleOneIsRefused) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    std::filesystem::path deep = dir.path();
    // Eight folder names of 100 characters each put the library's path above 800 characters.
    for (int i = 0; i < 8; ++i) deep /= std::string(100, char('a' + i));
    std::filesystem::create_directories(deep);
    const std::string lib = (deep / "Kalvlib4.so").string();
    ASSERT_GT(lib.size(), 800u);
    test::writeFile(lib, "");
    EXPECT_EQ(lib::RegisterServer(r, lib), com::S_OK);
    EXPECT_EQ(r.getValue(Root::ClassesRoot, kClassKey + "\\InprocServer32"), lib);
    // A second Registry reading the same file gets the path back whole, so it is stored
    // untruncated.
    EXPECT_EQ(reg::Registry(r.path()).getValue(Root::ClassesRoot, kClassKey + "\\InprocServer32"),
              lib);

    test::TempDir other;
    reg::Registry empty(other.file("registry"));
    // One component of PATH_MAX characters alone exceeds PATH_MAX. The refusal comes before any
    // write, so the class key stays absent.
    const std::string tooLong = "/" + std::string(PATH_MAX, 'x') + "/Kalvlib4.so";
    EXPECT_EQ(lib::RegisterServer(empty, tooLong), com::SELFREG_E_CLASS);
    EXPECT_FALSE(empty.keyExists(Root::ClassesRoot, kClassKey));
}

TEST(Unregistration, RemovesEverySubkeyIncludingOthersAndAnswersOkTwice) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    const std::string lib = dir.file("Kalvlib4.so");
    test::writeFile(lib, "");
    ASSERT_EQ(lib::RegisterServer(r, lib), com::S_OK);
    // A subkey written by others below the class key must go too, while an unrelated class beside
    // it stays.
    r.setValue(Root::ClassesRoot, kClassKey + "\\Added\\By\\Others", "", "x");
    r.setValue(Root::ClassesRoot, "CLSID\\{00000000-0000-0000-0000-000000000001}", "", "kept");
    EXPECT_EQ(lib::UnregisterServer(r), com::S_OK);
    for (const std::string& key :
         std::vector<std::string>{"Kalvlib4.Kalvlib4", "Kalvlib4.Kalvlib4.1.0", kClassKey,
                                  std::string("TypeLib\\{81EB6022-B8DC-11D5-98E0-00B0D0C5236B}")})
        EXPECT_FALSE(r.keyExists(Root::ClassesRoot, key)) << key;
    EXPECT_EQ(r.getValue(Root::ClassesRoot, "CLSID\\{00000000-0000-0000-0000-000000000001}"),
              "kept");
    // Still S_OK, since the CLSID key remains, holding the other class. In an empty registry with
    // no CLSID key the answer is SELFREG_E_CLASS, as the next test shows.
    EXPECT_EQ(lib::UnregisterServer(r), com::S_OK);
}

TEST(Unregistration, WithoutAClsidKeyReportsTheClassFailure) {
    test::TempDir dir;
    reg::Registry r(dir.file("registry"));
    EXPECT_EQ(lib::UnregisterServer(r), com::SELFREG_E_CLASS);
}

TEST(DeleteKeyTree, StopsWhenASubkeyCannotBeDeleted) {
    test::TempDir dir;
    StubbornRegistry r(dir.file("registry"));
    // Deleting Stuck always fails, so DeleteKeyTree must give up rather than retry that subkey
    // forever.
    r.createKey(Root::ClassesRoot, "Top\\A\\Stuck");
    r.createKey(Root::ClassesRoot, "Top\\B");
    lib::DeleteKeyTree(r, "", "Top");  // must return, not loop
    EXPECT_TRUE(r.keyExists(Root::ClassesRoot, "Top\\A\\Stuck"));
    // A key that does not exist must also just return.
    lib::DeleteKeyTree(r, "", "Absent");
}
