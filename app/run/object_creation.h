// How a run procedure makes the object of a library class (library_object.h and
// model_calc_object.h), and what error 429 says when none is made: which library it was and
// the command that registers it, where the class is not registered or the file registered for
// it is gone, so that the user can mend the registration and run again.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "kalv/platform/com.h"
#include "run/library_classes.h"

namespace kalv::app {

// Makes one object: stores a reference to the interface in *object and returns the result.
using ObjectFactory = std::function<com::HRESULT(void** object)>;

// One object of the class with the interface: made by `factory` where it is not empty, else by
// class id through the registry. Raises 429 when none is made.
void* CreateLibraryObject(const LibraryClass& c, const com::IID& iid, const ObjectFactory& factory);

// The description of error 429 for an object of the class made through the registry, which
// names `registered` as the class's library (nullopt: the class is not registered), the
// program being in `programFolder`: the system's words, and where the class is not registered
// or its registered file is gone, which library it was and the registration command beside the
// program with the library beside the program.
QString CannotCreateObjectText(const LibraryClass& c, const std::optional<std::string>& registered,
                               const QString& programFolder);

}  // namespace kalv::app
