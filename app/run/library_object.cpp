/*
 * Creates the computation library object through a factory that can be replaced, turns each
 * failing call result into a run-time error, and lays out the 1-based arrays passed to the
 * library.
 */
#include "run/library_object.h"

#include <string>

#include "common/run_error.h"
#include "run/library_classes.h"
#include "run/object_creation.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

const com::CLSID kClsidKalvlib4 = com::guid("{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}");
const com::IID kIidKalvlib4 = com::guid("{81EB6024-B8DC-11D5-98E0-00B0D0C5236B}");

namespace {

Kalvlib4Factory& installedKalvlib4Factory() {
    // A function-local static, so it is empty until SetKalvlib4Factory installs one.
    static Kalvlib4Factory factory;
    return factory;
}

}  // namespace

Kalvlib4Factory SetKalvlib4Factory(Kalvlib4Factory factory) {
    // The previous factory is handed back so the caller can put it back later.
    Kalvlib4Factory previous = std::move(installedKalvlib4Factory());
    installedKalvlib4Factory() = std::move(factory);
    return previous;
}

Kalvlib4Object Kalvlib4Object::Create() {
    Kalvlib4Object made;
    void* object = CreateLibraryObject(Kalvlib4Class(), kIidKalvlib4, installedKalvlib4Factory());
    made.object_ = ReportingReference<lib::IKalvlib4>(static_cast<lib::IKalvlib4*>(object));
    return made;
}

lib::IKalvlib4* Kalvlib4Object::operator->() const {
    // Calling through an object that was never created raises ObjectNotSet.
    if (!object_) raiseError(err::ObjectNotSet);
    return object_.get();
}

void CheckCall(com::HRESULT result) {
    if (com::SUCCEEDED(result)) return;
    if (result == com::E_INVALIDARG) raiseError(err::InvalidProcedureCall);
    // An out-of-memory result raises error 7; any other failure becomes an "Automation error"
    // carrying the HRESULT.
    if (result == com::E_OUTOFMEMORY) raiseError(7);
    throw RunError(result, QStringLiteral("Automation error"));
}

template <class T>
LibraryArray<T>::LibraryArray(Extents, std::initializer_list<std::uint32_t> extents)
    : array_(com::SafeArrayOf<T>::withExtents(extents)) {
    const std::uint32_t* e = extents.begin();
    n1_ = e[0];
    // Dimensions not given keep their member values.
    if (extents.size() > 1) n2_ = e[1];
    if (extents.size() > 2) n3_ = e[2];
}

template <class T>
std::size_t LibraryArray<T>::offset(int i, int j, int k) const {
    auto inside = [](int index, std::uint32_t extent) {
        return index >= 1 && static_cast<std::uint32_t>(index) <= extent;
    };
    if (!inside(i, n1_) || !inside(j, n2_) || !inside(k, n3_)) {
        raiseError(err::SubscriptOutOfRange);
    }
    // The first index varies fastest. Example with extents 19 × 9 × 50: (2, 3, 1) gives (0 × 9 +
    // 2) × 19 + 1 = 39.
    return (static_cast<std::size_t>(k - 1) * n2_ + static_cast<std::size_t>(j - 1)) * n1_ +
           static_cast<std::size_t>(i - 1);
}

template class LibraryArray<double>;
template class LibraryArray<std::int32_t>;

com::BStr StringArgument(const QString& text) {
    // The string's UTF-16 code units are passed as they are, text.size() of them.
    return com::BStr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

com::BStr TitleArgument(const Worksheet& ws) {
    // The title is the text of cell (1, 1) followed by 80 spaces.
    return StringArgument(ws.SS.Text(1, 1) + QString(80, u' '));
}

}  // namespace kalv::app
