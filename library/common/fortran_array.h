// Views of a method's array arguments with the 1-based, first-index-fastest indexing in which
// the algorithms are written: a(i, j) is element (i-1) + n1*(j-1) of the data.
#pragma once

#include <cassert>
#include <cstddef>
#include <span>

namespace kalv::lib {

template <class T>
class Array2 {
  public:
    Array2(std::span<T> data, int n1) : d_(data), n1_(n1) {}
    T& operator()(int i, int j) const {
        std::size_t k = static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n1_) * (j - 1);
        assert(k < d_.size());
        return d_[k];
    }
    // The whole of column j as a span.
    std::span<T> column(int j) const {
        return d_.subspan(static_cast<std::size_t>(n1_) * (j - 1), n1_);
    }
    std::span<T> data() const { return d_; }

  private:
    std::span<T> d_;
    int n1_;
};

template <class T>
class Array3 {
  public:
    Array3(std::span<T> data, int n1, int n2) : d_(data), n1_(n1), n2_(n2) {}
    T& operator()(int i, int j, int k) const {
        std::size_t p =
            static_cast<std::size_t>(i - 1) +
            static_cast<std::size_t>(n1_) * ((j - 1) + static_cast<std::size_t>(n2_) * (k - 1));
        assert(p < d_.size());
        return d_[p];
    }
    std::span<T> data() const { return d_; }

  private:
    std::span<T> d_;
    int n1_, n2_;
};

}  // namespace kalv::lib
