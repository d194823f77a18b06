/*
 * Lists the two library classes in a fixed table, computation library first; each accessor returns
 * an entry by its position.
 */
#include "run/library_classes.h"

#include "modelcalc/imodelcalc.h"
#include "run/library_object.h"

namespace kalv::app {

namespace {

const LibraryClass kClasses[] = {
    {"Kalvlib4.so", kClsidKalvlib4, "the computation library"},
    {"KalvModelCalc.so", modelcalc::CLSID_ModelCalcLib, "the model-calculation component"},
};

}  // namespace

const LibraryClass& Kalvlib4Class() { return kClasses[0]; }
const LibraryClass& ModelCalcClass() { return kClasses[1]; }
// The span covers the whole table, so a class added to it is listed too.
std::span<const LibraryClass> LibraryClasses() { return kClasses; }

}  // namespace kalv::app
