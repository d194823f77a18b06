// The built component, registered with the registration command into a temporary registry and
// created by class id as the program creates it, called through its interface.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bin_dir.h"
#include "kalv/platform/bstr.h"
#include "kalv/platform/create_instance.h"
#include "kalv/platform/safearray.h"
#include "model_files.h"
#include "modelcalc/imodelcalc.h"
#include "temp_dir.h"
#include "tolerances.h"

using namespace kalv;
using com::SafeArrayOf;

namespace {

using kalv::test::kBin;
const std::string kLibrary = kBin + "/KalvModelCalc.so";

// Runs the registration command with its output discarded; the status from std::system is 0 on
// success.
int regsvr(const std::string& args) {
    return std::system((kBin + "/kalv-regsvr " + args + " >/dev/null").c_str());
}

class EndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("KALVENO_REGISTRY", dir.file("registry").c_str(), 1);
        ASSERT_EQ(regsvr(kLibrary), 0);
    }

    // CoCreateInstance finds the library by class id through the registry just written.
    modelcalc::IModelCalcLib* create() {
        void* p = nullptr;
        EXPECT_EQ(
            com::CoCreateInstance(modelcalc::CLSID_ModelCalcLib, modelcalc::IID_IModelCalcLib, &p),
            com::S_OK);
        return static_cast<modelcalc::IModelCalcLib*>(p);
    }

    test::InTempDir dir;
};

// Values are copied in storage order into an array of the given extents, and they must not
// outnumber its elements.
template <class T>
SafeArrayOf<T> filled(std::initializer_list<std::uint32_t> extents, const std::vector<T>& values) {
    auto a = SafeArrayOf<T>::withExtents(extents);
    std::copy(values.begin(), values.end(), a.data().begin());
    return a;
}

TEST_F(EndToEnd, RegistersCreatesAndAnswersMatchx) {
    reg::Registry registry(dir.file("registry"));
    EXPECT_EQ(registry.getValue(reg::Root::ClassesRoot,
                                "CLSID\\{26BF0C17-A69E-4BA3-A89D-8DE06E69FB42}\\InprocServer32"),
              kLibrary);
    EXPECT_TRUE(registry.keyExists(reg::Root::ClassesRoot,
                                   "Interface\\{932EA424-B586-498B-AA11-25E48DC6EBFE}"));

    modelcalc::IModelCalcLib* object = create();
    ASSERT_NE(object, nullptr);
    void* unknown = nullptr;
    EXPECT_EQ(object->QueryInterface(com::IID_IUnknown, &unknown), com::S_OK);
    // The IUnknown query gives the object's own pointer. The Release drops that query's reference,
    // leaving the creation reference.
    EXPECT_EQ(unknown, object);
    object->Release();

    // MATCHX as the MATCH run calls it: West females, e(0) 60.
    com::BSTR label = com::SysAllocString(u"End to end");
    std::int32_t nsex = 2, nreg = 6, nparm = 4, nage = 0, nage2 = 0, nlevel = 81, nplt = 0,
                 iopenf = 1, ierror = 0;
    double cmp = 60, cmp2 = 0, rnge = 0;
    auto modtab = filled<double>({2, 9, 100, 21}, test::loadModtab());
    auto array = SafeArrayOf<double>::withExtents({101, 9});
    auto qres = SafeArrayOf<double>::withExtents({22, 9, 50});
    auto cmpval = SafeArrayOf<double>::withExtents({50});
    auto iqflag = SafeArrayOf<std::int32_t>::withExtents({50});
    EXPECT_EQ(object->MATCHX(&label, &nsex, &nreg, &nparm, &nage, &cmp, &cmp2, &rnge, &nage2,
                             modtab.ref(), &nlevel, array.ref(), &nplt, qres.ref(), cmpval.ref(),
                             iqflag.ref(), &iopenf, &ierror),
              com::S_OK);
    EXPECT_EQ(ierror, 0);
    EXPECT_EQ(iqflag[0], 22);
    EXPECT_EQ(cmpval[0], 60);
    // QRES(1, 8, 1) is (1 − 1) + 22(8 − 1) + 198(1 − 1) = 154.
    EXPECT_NEAR(qres[7 * 22], 60, test::kLifeTableRounding);  // QRES(1, 8, 1): e(0)
    EXPECT_EQ(std::u16string(label, com::SysStringLen(label)), u"End to end");
    EXPECT_NE(test::readFile("output.res").find("NEW WEST MODEL LIFE TABLE"), std::string::npos);

    // An array of another shape is refused before anything is computed.
    auto shortArray = SafeArrayOf<double>::withExtents({100, 9});
    // A value the call would overwrite; it is still 5 afterwards only if nothing was computed.
    iqflag[0] = 5;
    EXPECT_EQ(object->MATCHX(&label, &nsex, &nreg, &nparm, &nage, &cmp, &cmp2, &rnge, &nage2,
                             modtab.ref(), &nlevel, shortArray.ref(), &nplt, qres.ref(),
                             cmpval.ref(), iqflag.ref(), &iopenf, &ierror),
              com::E_INVALIDARG);
    EXPECT_EQ(iqflag[0], 5);
    // This has as many elements as MODTAB, since 2 · 9 · 2100 = 2 · 9 · 100 · 21 = 37800. It is
    // still refused, so the number of dimensions is checked, not only the size.
    auto threeRanks = SafeArrayOf<double>::withExtents({2, 9, 2100});
    EXPECT_EQ(object->MATCHX(&label, &nsex, &nreg, &nparm, &nage, &cmp, &cmp2, &rnge, &nage2,
                             threeRanks.ref(), &nlevel, array.ref(), &nplt, qres.ref(),
                             cmpval.ref(), iqflag.ref(), &iopenf, &ierror),
              com::E_INVALIDARG);

    // The slots between the second and the eighth method carry none.
    EXPECT_EQ(object->Reserved3(), com::E_NOTIMPL);
    EXPECT_EQ(object->Reserved7(), com::E_NOTIMPL);

    // The library's own exports only, and it can go once the object is released.
    void* handle = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto canUnload = reinterpret_cast<com::DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    // S_FALSE while the object lives; S_OK once the last Release answers 0.
    EXPECT_EQ(canUnload(), com::S_FALSE);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(canUnload(), com::S_OK);
    // Functions inside the library, named here by their mangled symbols, are not exported.
    EXPECT_EQ(::dlsym(handle, "_ZN4kalv9modelcalc15serverLockCountEv"), nullptr);
    EXPECT_EQ(::dlsym(handle,
                      "_ZN4kalv3lib5LIFTBESt4spanIcLm18446744073709551615EERiS3_S3_S3_S3_S3_"
                      "S1_IdLm18446744073709551615EES4_S3_S3_"),
              nullptr);
    ::dlclose(handle);
    com::SysFreeString(label);

    // After unregistration the keys are gone, and creation by class id fails.
    ASSERT_EQ(regsvr("-u " + kLibrary), 0);
    EXPECT_FALSE(registry.keyExists(reg::Root::ClassesRoot, "ModelCalcLib.ModelCalcLib"));
    EXPECT_FALSE(registry.keyExists(reg::Root::ClassesRoot,
                                    "CLSID\\{26BF0C17-A69E-4BA3-A89D-8DE06E69FB42}"));
    EXPECT_FALSE(registry.keyExists(reg::Root::ClassesRoot,
                                    "Interface\\{932EA424-B586-498B-AA11-25E48DC6EBFE}"));
    void* gone = nullptr;
    EXPECT_NE(
        com::CoCreateInstance(modelcalc::CLSID_ModelCalcLib, modelcalc::IID_IModelCalcLib, &gone),
        com::S_OK);
}

TEST_F(EndToEnd, AnswersCombinxAndQfivex) {
    modelcalc::IModelCalcLib* object = create();
    ASSERT_NE(object, nullptr);
    com::BSTR label = com::SysAllocString(u"Both");

    std::int32_t nsex = 1, nreg = 3, nslx = 1, ne20 = 1, nq15 = 0, nlevel = 81, nplt = 0,
                 iopenf = 1, ierror = 0;
    double e20 = 50, sl1 = 90000, sl5 = 85000;
    auto modtab = filled<double>({2, 9, 100, 21}, test::loadModtab());
    auto array = SafeArrayOf<double>::withExtents({101, 9});
    auto cmbout = SafeArrayOf<double>::withExtents({10});
    EXPECT_EQ(
        object->COMBINX(&label, &nsex, &nreg, &nslx, &ne20, &e20, &sl1, &sl5, &nq15, modtab.ref(),
                        &nlevel, array.ref(), cmbout.ref(), &nplt, &iopenf, &ierror),
        com::S_OK);
    EXPECT_EQ(ierror, 0);
    // l is column 3, at age + 101 · 2. q of age 100 in column 2 is 100 + 101.
    EXPECT_NEAR(array[1 + 101 * 2], 90000, test::kLifeTableRounding);  // l(1)
    EXPECT_NEAR(array[5 + 101 * 2], 85000, test::kLifeTableRounding);  // l(5)
    EXPECT_EQ(array[100 + 101], 1.0);                                  // q of the open group 100+

    const test::Qtables tables = test::loadQtables();
    // qsex 3 asks for both sexes, as the report heading confirms.
    std::int32_t month = 6, nyear = 1995, qsex = 3;
    double age = 0, srb = 1.05;
    auto ceb = filled<double>({7}, {0.2, 1.1, 2.4, 3.6, 4.5, 4.9, 5.0});
    auto cs = filled<double>({7}, {0.18, 1.0, 2.2, 3.2, 3.9, 4.3, 4.3});
    auto nqtab = filled<std::int32_t>({9}, tables.nqtab);
    auto qtab = filled<double>({100, 8, 9, 3}, tables.qtab);
    std::vector<SafeArrayOf<double>> byGroupAndFamily;
    // Seven output arrays of 7 by 9, each holding 63 values.
    for (int i = 0; i < 7; ++i)
        byGroupAndFamily.push_back(SafeArrayOf<double>::withExtents({7, 9}));
    auto pdead = SafeArrayOf<double>::withExtents({7});
    auto iage = SafeArrayOf<std::int32_t>::withExtents({7});
    auto& b = byGroupAndFamily;
    EXPECT_EQ(
        object->QFIVEX(&label, &month, &nyear, &qsex, &age, ceb.ref(), cs.ref(), &srb, nqtab.ref(),
                       qtab.ref(), b[0].ref(), b[1].ref(), b[2].ref(), b[3].ref(), b[4].ref(),
                       b[5].ref(), b[6].ref(), pdead.ref(), iage.ref(), &nplt, &iopenf, &ierror),
        com::S_OK);
    EXPECT_EQ(ierror, 0);
    for (int i = 0; i < 63; ++i) {
        // Every E0 value across all 63 entries lies between 40 and 80.
        EXPECT_GT(b[3][static_cast<std::size_t>(i)], 40);  // E0
        EXPECT_LT(b[3][static_cast<std::size_t>(i)], 80);
    }
    EXPECT_EQ(iage[6], 20);
    EXPECT_NE(test::readFile("output.res").find("SEX: BOTH SEXES"), std::string::npos);

    com::SysFreeString(label);
    // Only the creation reference remains, so Release answers 0.
    EXPECT_EQ(object->Release(), 0u);
}

}  // namespace
