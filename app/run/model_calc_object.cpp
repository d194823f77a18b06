#include "run/model_calc_object.h"

#include "common/run_error.h"
#include "kalv/platform/create_instance.h"
#include "run/library_object.h"

namespace kalv::app {

namespace {

ModelCalcFactory& installedFactory() {
    static ModelCalcFactory factory;
    return factory;
}

com::HRESULT createThroughRegistry(void** object) {
    return com::CoCreateInstance(modelcalc::CLSID_ModelCalcLib, modelcalc::IID_IModelCalcLib,
                                 object);
}

}  // namespace

ModelCalcFactory SetModelCalcFactory(ModelCalcFactory factory) {
    ModelCalcFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}

ModelCalcObject ModelCalcObject::Create() {
    ModelCalcObject made;
    void* object = nullptr;
    const ModelCalcFactory& factory = installedFactory();
    const com::HRESULT result = factory ? factory(&object) : createThroughRegistry(&object);
    if (com::FAILED(result) || !object) {
        throw RunError(kCannotCreateObject,
                       QStringLiteral("ActiveX component can't create object"));
    }
    made.object_ = ReportingReference<modelcalc::IModelCalcLib>(
        static_cast<modelcalc::IModelCalcLib*>(object));
    return made;
}

modelcalc::IModelCalcLib* ModelCalcObject::operator->() const {
    if (!object_) raiseError(err::ObjectNotSet);
    return object_.get();
}

}  // namespace kalv::app
