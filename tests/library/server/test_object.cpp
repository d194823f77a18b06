// The class factory and the library object, called in-process.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/report_status.h"
#include "report.h"
#include "server_state.h"
#include "temp_dir.h"

using namespace kalv;
using namespace kalv::lib;

extern "C" com::HRESULT DllCanUnloadNow();
extern "C" com::HRESULT DllGetClassObject(const com::CLSID&, const com::IID&, void**);

namespace {

// Returns the factory for CLSID_Kalvlib4 with one reference added for the caller, so each test
// Releases what it got. EXPECT_EQ records a failure without stopping the test, and the pointer
// then returned is whatever the call left in f.
com::IClassFactory* factory() {
    void* f = nullptr;
    EXPECT_EQ(getClassFactory(CLSID_Kalvlib4, com::IID_IClassFactory, &f), com::S_OK);
    return static_cast<com::IClassFactory*>(f);
}

}  // namespace

TEST(ClassObject, RefusesOtherInterfacesBeforeOtherClasses) {
    // The out pointer starts non-null so each refusal can be seen writing null into it.
    void* result = reinterpret_cast<void*>(1);
    const com::CLSID other = com::guid("{00000000-1111-2222-3333-444444444444}");
    EXPECT_EQ(getClassFactory(other, com::IID_IClassFactory, &result),
              com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(result, nullptr);
    result = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassFactory(CLSID_Kalvlib4, com::IID_IDispatch, &result), com::E_UNEXPECTED);
    EXPECT_EQ(result, nullptr);
    result = reinterpret_cast<void*>(1);
    // Another class asked for IDispatch still gets E_UNEXPECTED, not CLASS_E_CLASSNOTAVAILABLE:
    // the interface is checked before the class.
    EXPECT_EQ(getClassFactory(other, com::IID_IDispatch, &result), com::E_UNEXPECTED);
    EXPECT_EQ(result, nullptr);
}

TEST(ClassObject, EveryCallerGetsTheSameFactory) {
    com::IClassFactory* a = factory();
    com::IClassFactory* b = factory();
    EXPECT_EQ(a, b);
    // The library's own reference plus the two handed out: one more AddRef shows the count.
    EXPECT_EQ(a->AddRef(), 4u);
    a->Release();
    a->Release();
    b->Release();
}

TEST(ClassObject, CreateInstanceChecksInterfaceBeforeAggregation) {
    com::IClassFactory* f = factory();
    void* result = reinterpret_cast<void*>(1);
    // Any non-null pointer serves as the outer object here; the factory's own is reused for it.
    auto* outer = reinterpret_cast<com::IUnknown*>(f);
    EXPECT_EQ(f->CreateInstance(outer, com::IID_IUnknown, &result), com::CLASS_E_NOAGGREGATION);
    EXPECT_EQ(result, nullptr);
    // This asks for aggregation too, yet the answer is E_NOINTERFACE, not CLASS_E_NOAGGREGATION:
    // the interface is checked first.
    EXPECT_EQ(f->CreateInstance(outer, com::IID_IDispatch, &result), com::E_NOINTERFACE);
    EXPECT_EQ(result, nullptr);
    f->Release();
}

TEST(LibraryObject, QueryInterfaceHandsOutOnePointerAndCounts) {
    com::IClassFactory* f = factory();
    void* p = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IKalvlib4, &p), com::S_OK);
    auto* object = static_cast<IKalvlib4*>(p);
    void* asUnknown = nullptr;
    void* asKalvlib = nullptr;
    // Both queries add a reference to the one object. That makes creation 1 plus 2 queries, 3 in
    // all, and the next AddRef answers 4.
    EXPECT_EQ(object->QueryInterface(com::IID_IUnknown, &asUnknown), com::S_OK);
    EXPECT_EQ(object->QueryInterface(IID_IKalvlib4, &asKalvlib), com::S_OK);
    EXPECT_EQ(asUnknown, asKalvlib);
    EXPECT_EQ(object->AddRef(), 4u);
    void* other = reinterpret_cast<void*>(1);
    // A refused query writes null and leaves the count alone, so Release answers 3. The three
    // Releases after it free the object.
    EXPECT_EQ(object->QueryInterface(com::IID_IClassFactory, &other), com::E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(object->Release(), 3u);
    object->Release();
    object->Release();
    object->Release();
    f->Release();
}

// The object also answers, as another interface of the same object, for the report files its
// calls wrote: a report file that could not be opened is told once.
TEST(LibraryObject, ItsReportStatusTellsAReportFileThatWasNotWritten) {
    test::InTempDir dir;
    // A directory at the report file's name cannot be opened as a file, and the status later tells
    // this as EISDIR.
    std::filesystem::create_directory("output.res");
    com::IClassFactory* f = factory();
    void* p = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IKalvlib4, &p), com::S_OK);
    auto* object = static_cast<IKalvlib4*>(p);
    void* asStatus = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IReportStatus, &asStatus), com::S_OK);
    auto* status = static_cast<IReportStatus*>(asStatus);
    void* back = nullptr;
    // Through either interface the IUnknown is the same pointer, as one COM object requires.
    EXPECT_EQ(status->QueryInterface(com::IID_IUnknown, &back), com::S_OK);
    void* asUnknown = nullptr;
    EXPECT_EQ(object->QueryInterface(com::IID_IUnknown, &asUnknown), com::S_OK);
    EXPECT_EQ(back, asUnknown);

    std::int32_t error = -1, file = -1;
    com::BStr reason;
    // Empties any failure already recorded, so the next take sees only the report below.
    EXPECT_EQ(status->TakeReportFailure(&error, &file, reason.slot()), com::S_OK);  // forgets
    { report::ReportFiles call(1, report::Files::Report); }  // a call's report, refused
    EXPECT_EQ(status->TakeReportFailure(&error, &file, reason.slot()), com::S_OK);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(file, kReportFile);
    EXPECT_EQ(reason.get(), nullptr) << "the error number says it all";
    // Taken a second time, the same failure is gone: error 0 and kNoReportFile.
    EXPECT_EQ(status->TakeReportFailure(&error, &file, reason.slot()), com::S_OK);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(file, kNoReportFile);
    // A null error pointer is refused with E_POINTER.
    EXPECT_EQ(status->TakeReportFailure(nullptr, &file, reason.slot()), com::E_POINTER);
    // Four references were taken on the object: creation, the status query and two IUnknown
    // queries. The four Releases here undo them.
    status->Release();
    static_cast<com::IUnknown*>(back)->Release();
    static_cast<com::IUnknown*>(asUnknown)->Release();
    object->Release();
    f->Release();
}

TEST(ServerLock, ObjectsAndLocksKeepTheLibraryLoaded) {
    com::IClassFactory* f = factory();
    // The factory's own reference does not count toward the server lock; only live objects and
    // locks do.
    EXPECT_EQ(serverLockCount(), 0);
    void* p = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, com::IID_IUnknown, &p), com::S_OK);
    EXPECT_EQ(serverLockCount(), 1);
    static_cast<com::IUnknown*>(p)->Release();
    EXPECT_EQ(serverLockCount(), 0);
    // Both nonzero arguments lock and zero unlocks, so the count goes 0, 1, 2, then 1 after the
    // first zero and 0 after the second.
    f->LockServer(1);
    f->LockServer(-1);
    f->LockServer(0);
    EXPECT_EQ(serverLockCount(), 1);
    f->LockServer(0);
    EXPECT_EQ(serverLockCount(), 0);
    f->Release();
}
