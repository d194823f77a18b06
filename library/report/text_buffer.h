// The growing text a report is rendered into. A field makes room for all its columns at once and
// is then written through a pointer, so no character is appended one by one and nothing is
// filled twice.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "report.h"

namespace kalv::report {

class TextBuffer {
  public:
    // Room kept beyond the text's end, which a writer may fill with a block of a fixed size
    // before it writes what follows there.
    static constexpr std::size_t kSlack = 64;

    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

    // Lengthens the text by n characters and says where they begin; the caller writes all n
    // (and may write into the slack after them).
    char* extend(std::size_t n) {
        if (capacity_ - size_ < n + kSlack) grow(n + kSlack);
        char* at = data_.get() + size_;
        size_ += n;
        return at;
    }
    void append(std::string_view text) {
        if (!text.empty()) std::memcpy(extend(text.size()), text.data(), text.size());
    }

    void reserve(std::size_t n) {
        if (n + kSlack > capacity_) grow(n + kSlack - size_);
    }

    // For a writer that keeps its own write position: where the text ends, how far it may be
    // written before more room is made (the slack lies beyond), and the new end once written.
    char* end() { return data_.get() + size_; }
    char* roomEnd() { return capacity_ == 0 ? data_.get() : data_.get() + (capacity_ - kSlack); }
    void setEnd(char* at) { size_ = static_cast<std::size_t>(at - data_.get()); }

  private:
    // Room for n more characters, at least doubling, so a report of any length is copied a few
    // times only.
    void grow(std::size_t n) {
        std::size_t capacity = capacity_ < 256 ? 256 : capacity_ * 2;
        while (capacity - size_ < n) capacity *= 2;
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Renders one write into whole lines, each ending in '\n', at the end of `out`.
void formatInto(TextBuffer& out, std::string_view layout, std::span<const Value> values);

}  // namespace kalv::report
