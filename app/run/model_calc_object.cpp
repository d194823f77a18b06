/*
 * Creates and holds the model-calculation component object through a replaceable factory. The
 * factory lives in a function-local static, so it exists on first use whatever the order of static
 * initialisation. Left empty, it means creation through the registry.
 */
#include "run/model_calc_object.h"

#include "common/run_error.h"
#include "run/library_classes.h"
#include "run/object_creation.h"

namespace kalv::app {

namespace {

ModelCalcFactory& installedModelCalcFactory() {
    static ModelCalcFactory factory;
    return factory;
}

}  // namespace

ModelCalcFactory SetModelCalcFactory(ModelCalcFactory factory) {
    // The old factory is moved out before the new one is stored, so the caller gets back exactly
    // what was installed.
    ModelCalcFactory previous = std::move(installedModelCalcFactory());
    installedModelCalcFactory() = std::move(factory);
    return previous;
}

ModelCalcObject ModelCalcObject::Create() {
    ModelCalcObject made;
    // CreateLibraryObject raises error 429 on failure, so the cast below only ever runs after a
    // successful creation.
    void* object = CreateLibraryObject(ModelCalcClass(), modelcalc::IID_IModelCalcLib,
                                       installedModelCalcFactory());
    made.object_ = ReportingReference<modelcalc::IModelCalcLib>(
        static_cast<modelcalc::IModelCalcLib*>(object));
    return made;
}

modelcalc::IModelCalcLib* ModelCalcObject::operator->() const {
    // ObjectNotSet is error 91. Calling through a released or moved-from object raises it rather
    // than using a null pointer.
    if (!object_) raiseError(err::ObjectNotSet);
    return object_.get();
}

}  // namespace kalv::app
