/*
 * Builds, serializes and runs the argument set of one library interface call. A CallArgs holds one
 * Arg slot per parameter of its method spec, and the constructor allocates every array in its
 * declared shape. decode(), fromCase() or restore() then fill those slots, while encode() and
 * caseText() write them back out as fuzz bytes or case text. invoke() passes each slot's address
 * to invokeMethod, and the destructor frees strings and arrays. decodeCalls() cuts one byte string
 * into up to kMaxCalls consecutive argument sets.
 */
#include "call_args.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "kalv/platform/cp1252.h"
#include "kalvlib4/invoke.h"
#include "server_state.h"

namespace kalv::fuzz {

using lib::ParamKind;
using lib::ParamSpec;

namespace {

// Reads a fuzz input from the front; past its end every byte is zero.
class Reader {
  public:
    // The span is viewed, not copied, so the bytes must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : b_(bytes) {}
    // Past the end, this returns zero without advancing pos_, so used() never exceeds the input
    // size.
    std::uint8_t byte() { return pos_ < b_.size() ? b_[pos_++] : 0; }
    std::size_t used() const { return pos_; }
    // Takes sizeof(T) bytes one at a time and copies them into T in host byte order. A value cut
    // off by the end of the input has its missing bytes as zeros.
    template <class T>
    T value() {
        unsigned char raw[sizeof(T)] = {};
        for (auto& c : raw) c = byte();
        T v;
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }

  private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
};

// Mirror of Reader: appends the raw bytes of each value in host order, so encode() output is what
// Reader::value<T>() reads back.
class Writer {
  public:
    void byte(std::uint8_t b) { out.push_back(b); }
    template <class T>
    void value(T v) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        out.insert(out.end(), raw, raw + sizeof(T));
    }
    std::vector<std::uint8_t> out;
};

// Reals are 8 bytes and integers 4; kShapeOtherType swaps the two sizes in shapeArray.
std::uint32_t elementSize(ParamKind kind) {
    return kind == ParamKind::RealArray ? sizeof(double) : sizeof(std::int32_t);
}

// Strips spaces, tabs and carriage returns but not '\n', since callers have already split the text
// at line feeds.
std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// Splits on the same three separators as trim; runs of separators give no empty words. Example: "
// 1  2\r" yields "1" and "2".
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// from_chars rejects a leading '+', so one is dropped first, but only when more follows; a lone
// "+" still fails. The whole word must parse, so "12x" throws with the line number in `where`.
template <class T>
T number(std::string_view word, const std::string& where) {
    if (word.size() > 1 && word.front() == '+') word.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        throw std::runtime_error(where + ": \"" + std::string(word) + "\" is not a number");
    return value;
}

// 17 significant digits are enough for any finite double to read back through from_chars to the
// same value. This lets a case written by caseText() reproduce the reals exactly.
std::string realText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

// spec_ points at the method table entry. Each array parameter is given its declared shape at
// once, so fromCase() and restore() can write straight into pvData.
CallArgs::CallArgs(lib::MethodId id) : spec_(&lib::methodSpec(id)), args_(spec_->params.size()) {
    for (std::size_t i = 0; i < args_.size(); ++i)
        if (spec_->params[i].isArray()) shapeArray(i, kShapeDeclared);
}

// The lock count is cleared before destroying, because a call may leave an array locked (see
// arraysUnlocked()) and the array is freed regardless.
CallArgs::~CallArgs() {
    for (Arg& a : args_) {
        com::SysFreeString(a.text);
        if (a.array) {
            a.array->cLocks = 0;
            com::SafeArrayDestroy(a.array);
        }
    }
}

// The low nibble of shapeByte picks the shape and the high nibble indexes kLowerBounds. Example:
// 0x34 gives kShapeFirstLonger with lower bound 2. Nibbles 8 to 15 fall back to the declared
// shape.
void CallArgs::shapeArray(std::size_t index, std::uint8_t shapeByte) {
    const ParamSpec& p = spec_->params[index];
    Arg& a = args_[index];
    // Any array already held is destroyed first, so reshaping the array the constructor made does
    // not leak it.
    if (a.array) {
        a.array->cLocks = 0;
        com::SafeArrayDestroy(a.array);
        a.array = nullptr;
    }
    a.shape = shapeByte & 0x0F;
    if (a.shape >= kShapeCount) a.shape = kShapeDeclared;
    const std::int32_t lower = kLowerBounds[shapeByte >> 4];
    std::vector<std::uint32_t> extents(p.extents.begin(), p.extents.begin() + p.rank);
    std::uint32_t size = elementSize(p.kind);
    switch (a.shape) {
        case kShapeNull:
            // A null shape leaves both array and ref null; nothing is allocated.
            a.ref = nullptr;
            return;
        case kShapeRankUp:
            extents.push_back(1);
            break;
        case kShapeRankDown:
            // For a vector this empties the extent list, giving a rank-0 array.
            extents.pop_back();
            break;
        case kShapeFirstLonger:
            // Example: a declared 21-element first dimension becomes 22.
            ++extents.front();
            break;
        case kShapeLastShorter:
            --extents.back();
            break;
        case kShapeOtherType:
            size = size == sizeof(double) ? sizeof(std::int32_t) : sizeof(double);
            break;
        case kShapeReversed:
            extents.assign(extents.rbegin(), extents.rend());
            break;
        default:
            break;
    }
    std::vector<com::SafeArrayBound> bounds;
    for (std::uint32_t e : extents) bounds.push_back({e, lower});
    a.array = com::SafeArrayCreateFromBounds(size, bounds);
    // ref is the same pointer as array for every shape but the null one.
    a.ref = a.array;
}

CallArgs CallArgs::decode(lib::MethodId id, std::span<const std::uint8_t> bytes,
                          std::size_t* used) {
    // Parameters are read strictly in spec order; each starts where the previous one's bytes
    // ended.
    CallArgs c(id);
    Reader in(bytes);
    for (std::size_t i = 0; i < c.args_.size(); ++i) {
        const ParamSpec& p = c.spec_->params[i];
        Arg& a = c.args_[i];
        switch (p.kind) {
            case ParamKind::String: {
                std::uint8_t l = in.byte();
                // 0xFF leaves the string null, as the constructor made it.
                if (l == 0xFF) break;
                // At most 127 code units. With bit 0x80 set, each unit takes two bytes, so 0x83
                // consumes six more bytes for three units.
                std::u16string s(l & 0x7F, u' ');
                for (char16_t& u : s) u = (l & 0x80) ? in.value<char16_t>() : in.byte();
                a.text = com::SysAllocString(s);
                break;
            }
            case ParamKind::Integer:
                a.integer = in.value<std::int32_t>();
                break;
            case ParamKind::Real:
                a.real = in.value<double>();
                break;
            case ParamKind::RealArray:
            case ParamKind::IntegerArray: {
                // Any non-declared shape reads no fill, run or element bytes, so the next
                // parameter starts right after the shape byte.
                c.shapeArray(i, in.byte());
                if (a.shape != kShapeDeclared) break;
                const bool real = p.kind == ParamKind::RealArray;
                const std::size_t n = p.elementCount();
                auto* d = static_cast<double*>(a.array->pvData);
                auto* k = static_cast<std::int32_t*>(a.array->pvData);
                // A value is always consumed, even when its index is past the array, so the byte
                // stream stays aligned; only in-range values are stored.
                auto put = [&](std::size_t at) {
                    if (real) {
                        double v = in.value<double>();
                        if (at < n) d[at] = v;
                    } else {
                        std::int32_t v = in.value<std::int32_t>();
                        if (at < n) k[at] = v;
                    }
                };
                // Only bit 0 of the fill byte counts. put(0) reads one value and every other
                // element copies element 0.
                if (in.byte() & 1)
                    for (std::size_t at = 0; at < n; ++at) {
                        if (at == 0)
                            put(0);
                        else if (real)
                            d[at] = d[0];
                        else
                            k[at] = k[0];
                    }
                const int runs = in.byte();
                for (int r = 0; r < runs; ++r) {
                    // Example: first 300 in a 21-element array gives 300 % 21 = 6. A length of 20
                    // then writes elements 6 to 20 and reads and drops five values meant for 21 to
                    // 25.
                    const std::size_t first = in.value<std::uint16_t>() % n;
                    const int length = in.byte();
                    for (int j = 0; j < length; ++j) put(first + static_cast<std::size_t>(j));
                }
                break;
            }
        }
    }
    // Counts only bytes actually consumed, which byte() caps at the input size.
    if (used) *used = in.used();
    return c;
}

// At least one call is decoded, even from an empty input, whose arguments then read as all zeros.
std::vector<CallArgs> decodeCalls(lib::MethodId id, std::span<const std::uint8_t> bytes) {
    std::vector<CallArgs> calls;
    do {
        std::size_t used = 0;
        calls.push_back(CallArgs::decode(id, bytes, &used));
        // The next call starts where this one stopped.
        bytes = bytes.subspan(std::min(used, bytes.size()));
    } while (!bytes.empty() && calls.size() < static_cast<std::size_t>(kMaxCalls));
    return calls;
}

// Writes the bytes decode() turns back into these arguments. Arrays whose shape is not declared
// get only their shape byte.
std::vector<std::uint8_t> CallArgs::encode() const {
    Writer out;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        const ParamSpec& p = spec_->params[i];
        const Arg& a = args_[i];
        switch (p.kind) {
            case ParamKind::String: {
                if (!a.text) {
                    out.byte(0xFF);
                    break;
                }
                std::u16string_view s(a.text, com::SysStringLen(a.text));
                // Only 127 units fit the length byte, so longer strings are cut.
                if (s.size() > 0x7F) s = s.substr(0, 0x7F);
                bool narrow = true;
                // One-byte units are used only when every unit is below 0x100.
                for (char16_t u : s) narrow = narrow && u < 0x100;
                out.byte(static_cast<std::uint8_t>(s.size() | (narrow ? 0 : 0x80)));
                for (char16_t u : s) narrow ? out.byte(static_cast<std::uint8_t>(u)) : out.value(u);
                break;
            }
            case ParamKind::Integer:
                out.value(a.integer);
                break;
            case ParamKind::Real:
                out.value(a.real);
                break;
            case ParamKind::RealArray:
            case ParamKind::IntegerArray: {
                out.byte(a.shape);
                if (a.shape != kShapeDeclared) break;
                out.byte(0);  // no fill value
                const bool real = p.kind == ParamKind::RealArray;
                const std::size_t n = p.elementCount();
                auto isZero = [&](std::size_t at) {
                    if (real) {
                        double v = static_cast<const double*>(a.array->pvData)[at];
                        // A negative zero counts as non-zero, so it is written out and its sign
                        // survives the round trip.
                        return v == 0 && !std::signbit(v);
                    }
                    return static_cast<const std::int32_t*>(a.array->pvData)[at] == 0;
                };
                // Runs of up to 255 elements over the stretches that are not zero.
                std::vector<std::pair<std::size_t, std::size_t>> runs;
                for (std::size_t at = 0; at < n;) {
                    if (isZero(at)) {
                        ++at;
                        continue;
                    }
                    std::size_t end = at;
                    while (end < n && end - at < 255 && !isZero(end)) ++end;
                    runs.push_back({at, end - at});
                    at = end;
                }
                // The run count is also a single byte, so an array with more than 255 separate
                // stretches cannot be encoded.
                if (runs.size() > 255)
                    throw std::runtime_error(std::string(p.name) + " has too many runs to encode");
                out.byte(static_cast<std::uint8_t>(runs.size()));
                for (auto [first, length] : runs) {
                    out.value(static_cast<std::uint16_t>(first));
                    out.byte(static_cast<std::uint8_t>(length));
                    for (std::size_t at = first; at < first + length; ++at) {
                        if (real)
                            out.value(static_cast<const double*>(a.array->pvData)[at]);
                        else
                            out.value(static_cast<const std::int32_t*>(a.array->pvData)[at]);
                    }
                }
                break;
            }
        }
    }
    return out.out;
}

// The first line that is neither blank nor '#' names the method. Every later such line is NAME =
// values. Parameters never given keep the constructor's values. `number` counts every line,
// comments included, so errors name the real line.
CallArgs CallArgs::fromCase(std::string_view text) {
    std::unique_ptr<CallArgs> c;
    std::vector<bool> given;
    std::size_t lineStart = 0;
    int number = 0;
    // The <= lets a last line without '\n' be read; after a final '\n' one empty line is seen and
    // skipped.
    while (lineStart <= text.size()) {
        std::size_t end = text.find('\n', lineStart);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(lineStart, end - lineStart);
        lineStart = end + 1;
        ++number;
        const std::string where = "line " + std::to_string(number);
        std::string trimmed = trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (!c) {
            const lib::MethodSpec* m = lib::findMethod(trimmed);
            if (!m) throw std::runtime_error(where + ": no method is called \"" + trimmed + "\"");
            c = std::make_unique<CallArgs>(m->id);
            given.assign(m->params.size(), false);
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            throw std::runtime_error(where + ": expected NAME = values");
        std::string name = trim(line.substr(0, eq));
        // HRESULT lines are accepted and ignored, since no parameter carries that name.
        if (name == "HRESULT") continue;
        int index = c->spec_->indexOf(name);
        if (index < 0) throw std::runtime_error(where + ": no parameter \"" + name + "\"");
        // given is indexed like the spec's parameters; a repeated name is an error rather than an
        // overwrite.
        if (given[index]) throw std::runtime_error(where + ": " + name + " is given twice");
        given[index] = true;
        const ParamSpec& p = c->spec_->params[index];
        Arg& a = c->args_[index];
        std::string_view rest = line.substr(eq + 1);
        if (p.kind == ParamKind::String) {
            // Only the single space after '=' and a trailing '\r' are dropped. The rest of the raw
            // line, inner and trailing spaces included, becomes the string, converted UTF-8 to
            // CP-1252 to UTF-16.
            if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
            com::SysFreeString(a.text);
            a.text = com::SysAllocString(text::cp1252ToUtf16(text::utf8ToCp1252(rest)));
            continue;
        }
        std::vector<std::string_view> values = words(rest);
        if (!p.isArray()) {
            if (values.size() != 1) throw std::runtime_error(where + ": one value expected");
            if (p.kind == ParamKind::Integer)
                a.integer = fuzz::number<std::int32_t>(values[0], where);
            else
                a.real = fuzz::number<double>(values[0], where);
            continue;
        }
        // Fewer values than elements is allowed: the rest keep what the array held when created.
        if (values.size() > p.elementCount())
            throw std::runtime_error(where + ": " + name + " is given too many values");
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (p.kind == ParamKind::RealArray)
                static_cast<double*>(a.array->pvData)[i] = fuzz::number<double>(values[i], where);
            else
                static_cast<std::int32_t*>(a.array->pvData)[i] =
                    fuzz::number<std::int32_t>(values[i], where);
        }
    }
    if (!c) throw std::runtime_error("the case names no method");
    return std::move(*c);
}

// Writes the case that fromCase() reads back into the same arguments, where the case format can
// express them.
std::string CallArgs::caseText() const {
    std::string out = std::string(spec_->name) + "\n";
    for (std::size_t i = 0; i < args_.size(); ++i) {
        const ParamSpec& p = spec_->params[i];
        const Arg& a = args_[i];
        std::string line = std::string(p.name) + " =";
        switch (p.kind) {
            case ParamKind::String:
                if (!a.text) {
                    // A case has no way to say null. The line is left out, which on reading back
                    // leaves the string null, and a comment records it.
                    out += "# " + std::string(p.name) + " is a null string\n";
                    break;
                }
                line += " " + text::cp1252ToUtf8(
                                  text::utf16ToCp1252({a.text, com::SysStringLen(a.text)}));
                break;
            case ParamKind::Integer:
                line += " " + std::to_string(a.integer);
                break;
            case ParamKind::Real:
                line += " " + realText(a.real);
                break;
            default: {
                // An array that is not of the declared shape, or has a lower bound other than 1,
                // is described only in a comment. A declared shape with another lower bound still
                // has its values written.
                if (a.shape != kShapeDeclared || (a.array && a.array->bounds[0].lLbound != 1)) {
                    out += "# " + std::string(p.name) + ": shape " + std::to_string(a.shape);
                    if (a.array) {
                        out += ", element size " + std::to_string(a.array->cbElements) + ", bounds";
                        for (const auto& b : a.array->bounds)
                            out +=
                                " " + std::to_string(b.lLbound) + ":" + std::to_string(b.cElements);
                    }
                    out += "\n";
                }
                if (a.shape != kShapeDeclared) break;
                // Trailing zeros are left out, as a case allows.
                std::size_t n = p.elementCount();
                auto isZero = [&](std::size_t at) {
                    return p.kind == ParamKind::RealArray
                               ? static_cast<const double*>(a.array->pvData)[at] == 0
                               : static_cast<const std::int32_t*>(a.array->pvData)[at] == 0;
                };
                while (n > 0 && isZero(n - 1)) --n;
                for (std::size_t at = 0; at < n; ++at)
                    line += " " + (p.kind == ParamKind::RealArray
                                       ? realText(static_cast<const double*>(a.array->pvData)[at])
                                       : std::to_string(static_cast<const std::int32_t*>(
                                             a.array->pvData)[at]));
            }
        }
        if (p.kind != ParamKind::String || a.text) out += line + "\n";
    }
    return out;
}

// Each parameter is passed by the address of its slot, in spec order. Arrays pass the address of
// ref, so a null-shaped array arrives as a pointer to a null reference.
com::HRESULT CallArgs::invoke(lib::IKalvlib4& object) {
    std::vector<void*> addresses;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        Arg& a = args_[i];
        switch (spec_->params[i].kind) {
            case ParamKind::String:
                addresses.push_back(&a.text);
                break;
            case ParamKind::Integer:
                addresses.push_back(&a.integer);
                break;
            case ParamKind::Real:
                addresses.push_back(&a.real);
                break;
            default:
                addresses.push_back(&a.ref);
                break;
        }
    }
    return lib::invokeMethod(object, spec_->id, addresses.data());
}

// Both sets must be of the same method and hold declared-shape arrays. Array bytes are copied over
// the existing storage, whose size is taken from this set.
void CallArgs::restore(const CallArgs& from) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        Arg& a = args_[i];
        const Arg& f = from.args_[i];
        switch (spec_->params[i].kind) {
            case ParamKind::String:
                com::SysFreeString(a.text);
                a.text =
                    f.text ? com::SysAllocStringLen(f.text, com::SysStringLen(f.text)) : nullptr;
                break;
            case ParamKind::Integer:
                a.integer = f.integer;
                break;
            case ParamKind::Real:
                a.real = f.real;
                break;
            default:
                std::memcpy(a.array->pvData, f.array->pvData, a.array->storage.size());
                break;
        }
    }
}

bool CallArgs::arraysUnlocked() const {
    for (const Arg& a : args_)
        if (a.array && a.array->cLocks != 0) return false;
    return true;
}

bool CallArgs::allArraysDeclared() const {
    for (const Arg& a : args_)
        if (a.shape != kShapeDeclared) return false;
    return true;
}

// Throws std::logic_error when the name is unknown or its kind differs. For example, integer()
// asked for a real parameter throws.
CallArgs::Arg& CallArgs::arg(std::string_view name, ParamKind kind) {
    int index = spec_->indexOf(name);
    if (index < 0 || spec_->params[index].kind != kind)
        throw std::logic_error(std::string(spec_->name) +
                               " has no such parameter: " + std::string(name));
    return args_[index];
}

// Reuses the non-const lookup, which writes nothing.
const CallArgs::Arg& CallArgs::arg(std::string_view name, ParamKind kind) const {
    return const_cast<CallArgs*>(this)->arg(name, kind);
}

std::int32_t& CallArgs::integer(std::string_view name) {
    return arg(name, ParamKind::Integer).integer;
}

double& CallArgs::real(std::string_view name) { return arg(name, ParamKind::Real).real; }

// The span length comes from the array's storage bytes, not from the spec's element count.
std::span<double> CallArgs::reals(std::string_view name) {
    Arg& a = arg(name, ParamKind::RealArray);
    return {static_cast<double*>(a.array->pvData), a.array->storage.size() / sizeof(double)};
}

std::span<std::int32_t> CallArgs::integers(std::string_view name) {
    Arg& a = arg(name, ParamKind::IntegerArray);
    return {static_cast<std::int32_t*>(a.array->pvData),
            a.array->storage.size() / sizeof(std::int32_t)};
}

std::u16string_view CallArgs::text(std::string_view name) const {
    const Arg& a = arg(name, ParamKind::String);
    // A null string reads as an empty view.
    return {a.text ? a.text : u"", com::SysStringLen(a.text)};
}

// The old string is freed before the new one is allocated.
void CallArgs::setText(std::string_view name, std::u16string_view value) {
    Arg& a = arg(name, ParamKind::String);
    com::SysFreeString(a.text);
    a.text = com::SysAllocString(value);
}

// Goes through the class factory as the program does. The factory is released whether or not
// CreateInstance succeeds. Any failure returns a null pointer with the same deleter, so callers
// must check it.
std::unique_ptr<lib::IKalvlib4, void (*)(lib::IKalvlib4*)> createObject() {
    auto release = [](lib::IKalvlib4* p) {
        // The deleter skips a null pointer, so a failed creation needs no special handling.
        if (p) p->Release();
    };
    void* f = nullptr;
    if (lib::getClassFactory(lib::CLSID_Kalvlib4, com::IID_IClassFactory, &f) != com::S_OK || !f)
        return {nullptr, release};
    auto* factory = static_cast<com::IClassFactory*>(f);
    void* p = nullptr;
    com::HRESULT hr = factory->CreateInstance(nullptr, lib::IID_IKalvlib4, &p);
    factory->Release();
    if (hr != com::S_OK) p = nullptr;
    return {static_cast<lib::IKalvlib4*>(p), release};
}

}  // namespace kalv::fuzz
