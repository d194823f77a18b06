// Every way the system loads a library by itself (object creation through the registry,
// start-up's check of the registered library, start-up's registration of the library beside the
// program, kalv-regsvr) against a library that someone but the user or root could have written:
// its code never runs (the marker library leaves no file), and what refuses it names the file,
// and, where only the write others have stands in the way, the command that takes it away.
// The user's own library that only the user may write still loads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"

#include "planted_targets.h"
#include "shell/startup.h"
#include "shell_test_support.h"

namespace kalv::planted_libraries {
namespace {

const std::string kBin = KALV_BIN_DIR "/";
constexpr const char* kLibraryClass = "{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}";

// A store that names `library` as the server of the library's class.
std::string storeNaming(const std::string& library) {
    return std::string("; KALVENO registry\n[HKEY_CLASSES_ROOT\\CLSID\\") + kLibraryClass +
           "\\InprocServer32]\n@=\"" + library + "\"\n";
}

// A fresh copy of the marker library at `path`, of root's, with `mode`: a file loaded once is
// not loaded again in the process, so each case has its own.
void copyMarker(const std::string& path, mode_t mode) {
    std::filesystem::copy_file(kBin + "libkalv_test_marker.so", path);
    ::chmod(path.c_str(), mode);
}

// A library put where the loader will find it: `named` is the name the loader is given.
struct Plant {
    const char* what;
    bool loads;
    bool othersMayWrite;  // refused only for the write of its group or everyone
    // Puts the library for the name `named` in the tree; false where it could not.
    std::function<bool(const test::PlantingTree&, const std::string& named)> put;
};

const Plant kPlants[] = {
    {"a library nobody owns", false, false,
     [](const test::PlantingTree&, const std::string& named) {
         copyMarker(named, 0755);
         return ::chown(named.c_str(), test::kNobody, test::kNobody) == 0;
     }},
    {"root's library that nobody's group, which others have too, may write", false, true,
     [](const test::PlantingTree&, const std::string& named) {
         copyMarker(named, 0664);
         return ::chown(named.c_str(), 0, test::kNobody) == 0;
     }},
    {"root's library that root's own group may write", true, false,
     [](const test::PlantingTree&, const std::string& named) {
         copyMarker(named, 0664);
         return ::chown(named.c_str(), 0, 0) == 0;
     }},
    {"root's library everyone may write", false, true,
     [](const test::PlantingTree&, const std::string& named) {
         copyMarker(named, 0666);
         return true;
     }},
    {"root's library reached through nobody's link", false, false,
     [](const test::PlantingTree& tree, const std::string& named) {
         const std::string own = tree.secret + "/own.so";
         copyMarker(own, 0755);
         return test::asNobody([&] { return ::symlink(own.c_str(), named.c_str()); }) == 0;
     }},
    {"root's own library, 0755", true, false,
     [](const test::PlantingTree&, const std::string& named) {
         copyMarker(named, 0755);
         return true;
     }},
    {"root's own library, 0644", true, false,
     [](const test::PlantingTree&, const std::string& named) {
         copyMarker(named, 0644);
         return true;
     }},
};

// What a loader said when it was given the library at `named` (the marker's folder is the
// tree's), with the registry at `store`.
using Loader = std::function<std::string(const std::string& named, const std::string& store)>;

struct LoaderCase {
    const char* what;
    const char* name;  // the library's name in the folder open to all
    Loader load;
};

const LoaderCase kLoaders[] = {
    {"object creation through the registry", "server.so",
     [](const std::string& named, const std::string& store) {
         test::writeFile(store, storeNaming(named));
         reg::Registry registry(store);
         void* object = nullptr;
         const com::HRESULT hr =
             com::CoCreateInstance(registry, com::guid(kLibraryClass), com::IID_IUnknown, &object);
         // The marker serves no class: however it went, no object is made.
         EXPECT_EQ(hr, com::CLASS_E_CLASSNOTAVAILABLE);
         EXPECT_EQ(object, nullptr);
         return registry.lastRefusal();
     }},
    {"start-up's check of the registered library", "server.so",
     [](const std::string& named, const std::string& store) {
         test::writeFile(store, storeNaming(named));
         const std::string said =
             app::registerLibrariesBeside(QString::fromStdString(kBin)).toStdString();
         // Whatever the registered file was, the library beside the program serves in its place.
         EXPECT_EQ(reg::Registry(store).getValue(
                       reg::Root::ClassesRoot,
                       std::string("CLSID\\") + kLibraryClass + "\\InprocServer32"),
                   kBin + "Kalvlib4.so");
         return said;
     }},
    {"start-up's registration of the library beside the program", "Kalvlib4.so",
     [](const std::string& named, const std::string&) {
         const std::string folder = std::filesystem::path(named).parent_path().string();
         return app::registerLibrariesBeside(QString::fromStdString(folder)).toStdString();
     }},
    {"kalv-regsvr", "server.so",
     [](const std::string& named, const std::string& store) {
         const std::string said = store + ".said";
         std::system(("KALVENO_REGISTRY='" + store + "' '" + kBin + "kalv-regsvr' '" + named +
                      "' 2>'" + said + "'")
                         .c_str());
         return test::readFile(said);
     }},
};

TEST(PlantedLibraries, OnlyALibraryNoOneElseCouldHaveWrittenIsLoaded) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    test::application();
    for (const LoaderCase& loader : kLoaders) {
        for (const Plant& plant : kPlants) {
            SCOPED_TRACE(std::string(plant.what) + ", loaded by " + loader.what);
            test::ProgramEnvironment env;
            const test::PlantingTree tree;
            const std::string named = tree.open + '/' + loader.name;
            ASSERT_TRUE(plant.put(tree, named));
            const std::string marker = tree.base + "/loaded";
            ::setenv("KALVENO_TEST_MARKER", marker.c_str(), 1);

            const std::string said = loader.load(named, env.registryPath.toStdString());
            ::unsetenv("KALVENO_TEST_MARKER");

            if (plant.loads) {
                EXPECT_EQ(test::readFile(marker), "loaded\n");
            } else {
                EXPECT_FALSE(std::filesystem::exists(marker)) << "the library's code ran";
                EXPECT_NE(said.find('"' + named + '"'), std::string::npos) << said;
                if (plant.othersMayWrite) {
                    EXPECT_NE(said.find("(chmod go-w '" + named + "')"), std::string::npos) << said;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kalv::planted_libraries
