/*
 * Creates, inspects and frees arrays whose elements live in a zero-filled buffer the array owns.
 * Creation hands ownership to the caller; each SafeArrayAccessData raises a lock count that
 * SafeArrayUnaccessData lowers, SafeArrayDestroy frees only an array with no locks left, and
 * SafeArrayDeleter clears the count first so it always frees.
 */
#include "kalv/platform/safearray.h"

namespace kalv::com {

SAFEARRAY* SafeArrayCreateFromBounds(std::uint32_t elementSize,
                                     std::span<const SafeArrayBound> bounds) {
    auto array = std::make_unique<SAFEARRAY>();
    array->cDims = static_cast<std::uint16_t>(bounds.size());
    array->cbElements = elementSize;
    array->bounds.assign(bounds.begin(), bounds.end());
    // The element count is the product of every dimension's cElements, or 0 with no dimensions:
    // bounds of 3 and 4 elements with elementSize 8 give 12 elements and 96 bytes.
    std::size_t count = bounds.empty() ? 0 : 1;
    for (const auto& b : bounds) count *= b.cElements;
    array->storage.assign(count * elementSize, std::byte{0});
    array->pvData = array->storage.data();
    return array.release();
}

SAFEARRAY* SafeArrayCreate(std::uint32_t elementSize,
                           std::initializer_list<SafeArrayBound> bounds) {
    return SafeArrayCreateFromBounds(elementSize, {bounds.begin(), bounds.size()});
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array) return S_OK;
    // A locked array is left alive and must be destroyed again once unlocked.
    if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    std::unique_ptr<SAFEARRAY> owned(array);
    return S_OK;
}

void SafeArrayDeleter::operator()(SAFEARRAY* array) const {
    if (array) array->cLocks = 0;
    SafeArrayDestroy(array);
}

std::uint32_t SafeArrayGetDim(const SAFEARRAY* array) { return array ? array->cDims : 0; }

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, std::uint32_t dimension, std::int32_t* bound) {
    if (!array || !bound) return E_INVALIDARG;
    // Dimensions count from 1 up to cDims.
    if (dimension < 1 || dimension > array->cDims) return static_cast<HRESULT>(0x8002000Bu);
    *bound = array->bounds[dimension - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, std::uint32_t dimension, std::int32_t* bound) {
    if (!array || !bound) return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims) return static_cast<HRESULT>(0x8002000Bu);
    // The upper bound is the last index: lower bound 1 with 5 elements gives 5.
    const auto& b = array->bounds[dimension - 1];
    *bound = b.lLbound + static_cast<std::int32_t>(b.cElements) - 1;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data) return E_INVALIDARG;
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG;
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

}  // namespace kalv::com
