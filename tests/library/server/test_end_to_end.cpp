// The built library, registered with the registration command into a temporary registry and
// created by class id as the program creates it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bin_dir.h"
#include "kalv/platform/create_instance.h"
#include "kalvlib4/kalvlib4.h"
#include "temp_dir.h"

using namespace kalv;

namespace {

using kalv::test::kBin;

int regsvr(const std::string& args) {
    return std::system((kBin + "/kalv-regsvr " + args + " >/dev/null").c_str());
}

}  // namespace

TEST(EndToEnd, RegisterCreateReleaseUnregister) {
    test::TempDir dir;
    const std::string registryPath = dir.file("registry");
    ::setenv("KALVENO_REGISTRY", registryPath.c_str(), 1);
    const std::string library = kBin + "/Kalvlib4.so";
    ASSERT_EQ(regsvr(library), 0);

    reg::Registry registry(registryPath);
    EXPECT_EQ(registry.getValue(reg::Root::ClassesRoot,
                                "CLSID\\{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}\\InprocServer32"),
              library);

    void* p = nullptr;
    ASSERT_EQ(com::CoCreateInstance(lib::CLSID_Kalvlib4, lib::IID_IKalvlib4, &p), com::S_OK);
    auto* object = static_cast<lib::IKalvlib4*>(p);
    void* unknown = nullptr;
    EXPECT_EQ(object->QueryInterface(com::IID_IUnknown, &unknown), com::S_OK);
    EXPECT_EQ(unknown, p);
    EXPECT_EQ(object->AddRef(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);

    // The same library, as the platform loaded it, answers whether it can be unloaded.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto canUnload = reinterpret_cast<com::DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), com::S_FALSE);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(canUnload(), com::S_OK);
    // Only the four entry points are exported, not the library's inner routines.
    EXPECT_EQ(::dlsym(handle, "_ZN4kalv3lib15serverLockCountEv"), nullptr);
    EXPECT_NE(::dlsym(handle, "DllRegisterServer"), nullptr);
    ::dlclose(handle);

    ASSERT_EQ(regsvr("-u " + library), 0);
    EXPECT_FALSE(registry.keyExists(reg::Root::ClassesRoot, "Kalvlib4.Kalvlib4"));
    EXPECT_EQ(regsvr("-u " + library), 0);
    // The switch's other spelling.
    ASSERT_EQ(regsvr(library), 0);
    ASSERT_EQ(regsvr("/u " + library), 0);
    EXPECT_FALSE(registry.keyExists(reg::Root::ClassesRoot, "Kalvlib4.Kalvlib4"));
    EXPECT_NE(regsvr(dir.file("missing.so")), 0);
}
