// The outside model-calculation component as a run procedure uses it: the object of class
// ModelCalcLib, created by class id just before its call and released at the end of the
// procedure, and the check of each call's result (CheckCall of library_object.h).
//
//     ModelCalcObject calc = ModelCalcObject::Create();
//     CheckCall(calc->MATCHX(LABEL.slot(), &NSEX, ...));
//     ...
//     calc.Release();
//
// How the object is made can be replaced (SetModelCalcFactory), so that tests hand the run
// procedures an object of their own.
#pragma once

#include <functional>

#include "kalv/platform/com.h"
#include "modelcalc/imodelcalc.h"
#include "run/run_report.h"

namespace kalv::app {

// Makes one component object: stores an IModelCalcLib reference in *object and returns the
// result.
using ModelCalcFactory = std::function<com::HRESULT(void** object)>;
// Replaces the factory; an empty one goes back to creation by class id through the registry.
// Returns the factory it replaced (empty for the registry).
ModelCalcFactory SetModelCalcFactory(ModelCalcFactory factory);

// One reference to the component object; released by Release() or when it goes.
class ModelCalcObject {
  public:
    // Raises 429 when no object can be made, as CreateLibraryObject says it.
    static ModelCalcObject Create();

    ModelCalcObject(ModelCalcObject&&) = default;
    ModelCalcObject& operator=(ModelCalcObject&&) = default;

    // Raises 91 after Release().
    modelcalc::IModelCalcLib* operator->() const;
    void Release() { object_.reset(); }

  private:
    ModelCalcObject() = default;
    // Says what the calls made of their report files as it lets the object go.
    ReportingReference<modelcalc::IModelCalcLib> object_;
};

}  // namespace kalv::app
