// The self-describing array of the component interface: rank, per-dimension element count and
// lower bound, element size, data and a lock count. Dimensions are stored in their natural
// order (dimension 1 first); the data is stored with the first index varying fastest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "kalv/platform/com.h"

namespace kalv::com {

struct SafeArrayBound {
    std::uint32_t cElements = 0;
    std::int32_t lLbound = 0;
};

struct SAFEARRAY {
    std::uint16_t cDims = 0;
    std::uint32_t cbElements = 0;
    std::uint32_t cLocks = 0;
    void* pvData = nullptr;
    std::vector<SafeArrayBound> bounds;  // bounds[0] is dimension 1
    std::vector<std::byte> storage;
};

// Creates an array of zeros; each bound is (element count, lower bound).
SAFEARRAY* SafeArrayCreate(std::uint32_t elementSize, std::initializer_list<SafeArrayBound> bounds);
SAFEARRAY* SafeArrayCreateFromBounds(std::uint32_t elementSize,
                                     std::span<const SafeArrayBound> bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);  // DISP_E_ARRAYISLOCKED while locked
std::uint32_t SafeArrayGetDim(const SAFEARRAY* array);
// dimension counts from 1
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, std::uint32_t dimension, std::int32_t* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, std::uint32_t dimension, std::int32_t* bound);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

struct SafeArrayDeleter {
    void operator()(SAFEARRAY* array) const;
};

// A caller-owned array of T (double or int32_t) with typed access to its data.
template <class T>
class SafeArrayOf {
  public:
    explicit SafeArrayOf(std::initializer_list<SafeArrayBound> bounds)
        : a_(SafeArrayCreate(sizeof(T), bounds)) {}
    // The given element counts, every dimension from lower bound 1.
    static SafeArrayOf withExtents(std::initializer_list<std::uint32_t> extents) {
        std::vector<SafeArrayBound> b;
        for (auto e : extents) b.push_back({e, 1});
        return SafeArrayOf(SafeArrayCreateFromBounds(sizeof(T), b));
    }

    // What an interface method receives: the address of the caller's array reference.
    SAFEARRAY** ref() {
        raw_ = a_.get();
        return &raw_;
    }
    SAFEARRAY* get() const { return a_.get(); }
    std::span<T> data() const {
        return {static_cast<T*>(a_->pvData), a_->storage.size() / sizeof(T)};
    }
    T& operator[](std::size_t i) const { return data()[i]; }

  private:
    explicit SafeArrayOf(SAFEARRAY* adopted) : a_(adopted) {}
    std::unique_ptr<SAFEARRAY, SafeArrayDeleter> a_;
    SAFEARRAY* raw_ = nullptr;
};

}  // namespace kalv::com
