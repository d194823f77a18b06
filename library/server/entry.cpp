#include "entry.h"

#include <new>
#include <string>
#include <vector>

#include "computation.h"
#include "kalv/platform/cp1252.h"

namespace kalv::lib {

namespace {

// The fixed-length text a string reaches the computation as: as many bytes as the string has
// UTF-16 units, blank-filled, then converted.
std::string toFixedText(BSTR s) {
    std::uint32_t length = com::SysStringLen(s);
    std::string text(length, ' ');
    std::string converted = text::utf16ToCp1252({s ? s : u"", length});
    text.replace(0, converted.size(), converted);
    return text;
}

// The string the caller gets back: trailing blanks dropped, a zero byte ends it, a single
// blank when nothing is left.
BSTR fromFixedText(const std::string& text) {
    std::size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos) return com::SysAllocString(u" ");
    std::u16string wide = text::cp1252ToUtf16(std::string_view(text).substr(0, end + 1));
    if (auto nul = wide.find(u'\0'); nul != std::u16string::npos) wide.resize(nul);
    return com::SysAllocString(wide);
}

std::uint32_t elementSize(ParamKind kind) {
    return kind == ParamKind::RealArray ? sizeof(double) : sizeof(std::int32_t);
}

bool shapeMatches(const SAFEARRAY* a, const ParamSpec& p) {
    if (!a || a->cDims != p.rank || a->bounds.size() != a->cDims) return false;
    for (int d = 0; d < p.rank; ++d)
        if (a->bounds[d].cElements != static_cast<std::uint32_t>(p.extents[d])) return false;
    // An array of another element type would be read past its end.
    return a->cbElements == elementSize(p.kind);
}

// The arrays whose data the entry has gained access to; every exit gives the access back.
class ArrayAccess {
  public:
    ArrayAccess() = default;
    ArrayAccess(const ArrayAccess&) = delete;
    ArrayAccess& operator=(const ArrayAccess&) = delete;
    ~ArrayAccess() {
        for (SAFEARRAY* a : accessed_) com::SafeArrayUnaccessData(a);
    }
    HRESULT gain(SAFEARRAY* a, void** data) {
        HRESULT hr = com::SafeArrayAccessData(a, data);
        if (com::SUCCEEDED(hr)) accessed_.push_back(a);
        return hr;
    }

  private:
    std::vector<SAFEARRAY*> accessed_;
};

// Runs the computation; nothing thrown inside may cross the component boundary, so a failure
// the computation did not foresee becomes a failure code for the caller. The report files are
// closed by their owners on the way out.
HRESULT callComputation(ComputationThunk computation, const ResolvedArg* args) {
    try {
        computation(args);
        return com::S_OK;
    } catch (const std::bad_alloc&) {
        return com::E_OUTOFMEMORY;
    } catch (...) {
        return com::E_FAIL;
    }
}

}  // namespace

HRESULT runEntry(MethodId id, void* const* args) {
    return runEntry(methodSpec(id).params, registeredComputation(id), args);
}

HRESULT runEntry(std::span<const ParamSpec> params, ComputationThunk computation,
                 void* const* args) {
    const std::size_t n = params.size();
    std::vector<ResolvedArg> resolved(n);
    std::vector<std::string> texts(n);
    ArrayAccess access;

    for (std::size_t i = 0; i < n; ++i) {
        const ParamSpec& p = params[i];
        // A reference that points nowhere is refused at its place, like an array of the wrong
        // shape, rather than followed.
        if (!args[i]) return com::E_INVALIDARG;
        switch (p.kind) {
            case ParamKind::String:
                texts[i] = toFixedText(*static_cast<BSTR*>(args[i]));
                resolved[i] = {texts[i].data(), texts[i].size()};
                break;
            case ParamKind::Integer:
            case ParamKind::Real:
                resolved[i] = {args[i], 1};
                break;
            case ParamKind::RealArray:
            case ParamKind::IntegerArray: {
                SAFEARRAY* a = *static_cast<SAFEARRAY**>(args[i]);
                if (!shapeMatches(a, p)) return com::E_INVALIDARG;
                void* data = nullptr;
                if (HRESULT hr = access.gain(a, &data); com::FAILED(hr)) return hr;
                if (!data) return com::E_INVALIDARG;
                resolved[i] = {data, p.elementCount()};
                break;
            }
        }
    }

    if (!computation) return com::E_NOTIMPL;
    if (HRESULT hr = callComputation(computation, resolved.data()); com::FAILED(hr)) return hr;

    for (std::size_t i = 0; i < n; ++i) {
        if (params[i].kind != ParamKind::String) continue;
        BSTR* ref = static_cast<BSTR*>(args[i]);
        com::SysFreeString(*ref);
        *ref = fromFixedText(texts[i]);
    }
    return com::S_OK;
}

}  // namespace kalv::lib
