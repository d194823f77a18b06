/*
 * Walks the loaded images once with dl_iterate_phdr, keeps the non-writable load segments of the
 * image holding this code, and then answers whether a text lies wholly inside one of them. The
 * segment list is built on first use as a function-local static, which the language initializes
 * only once.
 */
#include "read_only_text.h"

#include <link.h>

#include <cstdint>
#include <vector>

namespace kalv::report::detail {

namespace {

struct Range {
    std::uintptr_t begin;
    std::uintptr_t end;
};

struct Search {
    std::uintptr_t inside;  // an address in the wanted image
    std::vector<Range> readOnly;
};

// Notes the segments that are loaded without write access, of the image that holds the address.
int noteReadOnlySegments(dl_phdr_info* info, std::size_t, void* data) {
    auto& search = *static_cast<Search*>(data);
    std::vector<Range> readOnly;
    bool holdsAddress = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t end = begin + segment.p_memsz;
        if (search.inside >= begin && search.inside < end) holdsAddress = true;
        if ((segment.p_flags & PF_W) == 0) readOnly.push_back({begin, end});
    }
    // Returning 0 lets the walk go on to the next image; 1 stops it once the wanted image is
    // found.
    if (!holdsAddress) return 0;
    search.readOnly = std::move(readOnly);
    return 1;
}

const std::vector<Range>& readOnlySegments() {
    static const std::vector<Range> segments = [] {
        // The callback's own address marks this library's image.
        Search search{reinterpret_cast<std::uintptr_t>(&noteReadOnlySegments), {}};
        dl_iterate_phdr(noteReadOnlySegments, &search);
        return search.readOnly;
    }();
    return segments;
}

}  // namespace

bool isInReadOnlyImage(std::string_view text) {
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t end = begin + text.size();
    // The whole text must fit inside one segment, so a text running across two adjacent segments
    // counts as outside.
    for (const Range& r : readOnlySegments())
        if (begin >= r.begin && end <= r.end) return true;
    return false;
}

}  // namespace kalv::report::detail
