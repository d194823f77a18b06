// The arguments of one interface call, built for any of the 22 methods from its parameter list
// (method_table.h), so that the fuzz harness, the replay of its findings and the benchmarks
// handle every method alike, including methods added to methods.def later.
//
// Three ways to fill them:
// - decode(): from the bytes of a fuzz input. Every byte string is a valid input; what runs out
//   reads as zeros. For each parameter in order:
//     string   one byte L: 0xFF a null string; otherwise L & 0x7F code units follow, one byte
//              each (widened) when bit 0x80 is clear, two bytes each (little-endian) when set.
//     integer  4 bytes, little-endian.   real  8 bytes, the IEEE bits, little-endian.
//     array    one shape byte S: S & 0x0F picks the shape (kShape...), S >> 4 the lower bound
//              of every dimension (kLowerBounds); then, for an array of the declared shape, one
//              fill byte F (bit 1: one element value follows and fills the whole array) and one
//              run count R, then R runs of: first element (2 bytes, modulo the element count),
//              length n (1 byte) and n element values (8-byte reals or 4-byte integers); values
//              past the array's end are read and dropped.
// - fromCase(): from a case file as kalvlib-call reads it (see README.md), '#' lines ignored.
// - the benchmarks keep one filled set and copy it with restore() before every call.
// encode() writes the bytes that decode() turns back into the same arguments (seeds for the
// fuzzer); caseText() writes a readable case of what a fuzz input holds.
//
// A fuzz input is a series of calls (decodeCalls): the bytes left after one call's arguments
// are the next call's, up to kMaxCalls, so that an input can also show a fault that needs the
// working storage an earlier call left (SRATE's kept tables, LIFTB's run counter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kalv/platform/bstr.h"
#include "kalv/platform/safearray.h"
#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"

namespace kalv::fuzz {

// How an array argument is shaped; only kShapeDeclared reaches the computation.
enum ArrayShape : std::uint8_t {
    kShapeDeclared = 0,
    kShapeNull = 1,         // the reference holds no array
    kShapeRankUp = 2,       // one dimension more, of 1 element
    kShapeRankDown = 3,     // the last dimension dropped (rank 0 for a vector)
    kShapeFirstLonger = 4,  // dimension 1 one element longer
    kShapeLastShorter = 5,  // the last dimension one element shorter
    kShapeOtherType = 6,    // elements of the other size (4 bytes for reals, 8 for integers)
    kShapeReversed = 7,     // the dimensions in reverse order
    kShapeCount = 8         // shape bytes 8 to 15 are the declared shape again
};

inline constexpr std::int32_t kLowerBounds[16] = {
    1, 0, -1, 2, -7, 100, 1, 1, 1, 1, 1, 1, -2147483647 - 1, 2147483647, 1, 1};

class CallArgs {
  public:
    explicit CallArgs(lib::MethodId id);
    ~CallArgs();
    CallArgs(CallArgs&&) = default;  // leaves the source with no arguments to free
    CallArgs(const CallArgs&) = delete;
    CallArgs& operator=(const CallArgs&) = delete;

    // `used`, when given, receives the number of bytes the arguments took.
    static CallArgs decode(lib::MethodId id, std::span<const std::uint8_t> bytes,
                           std::size_t* used = nullptr);
    // Throws std::runtime_error naming the line when the case cannot be read.
    static CallArgs fromCase(std::string_view text);

    std::vector<std::uint8_t> encode() const;
    std::string caseText() const;

    const lib::MethodSpec& spec() const { return *spec_; }
    lib::MethodId id() const { return spec_->id; }

    // The call itself, with every parameter's address as the interface takes it.
    com::HRESULT invoke(lib::IKalvlib4& object);

    // Copies every value of `from` (same method, arrays of the declared shape) into this one's
    // own strings, scalars and array storage, without allocating arrays.
    void restore(const CallArgs& from);

    // Whether every array given to the call is unlocked again.
    bool arraysUnlocked() const;
    // Whether every array has its declared rank, element counts and element size.
    bool allArraysDeclared() const;

    // Direct access by parameter name, for tests and benchmarks.
    std::int32_t& integer(std::string_view name);
    double& real(std::string_view name);
    std::span<double> reals(std::string_view name);
    std::span<std::int32_t> integers(std::string_view name);
    std::u16string_view text(std::string_view name) const;
    void setText(std::string_view name, std::u16string_view value);

  private:
    struct Arg {
        com::BSTR text = nullptr;
        std::int32_t integer = 0;
        double real = 0;
        com::SAFEARRAY* array = nullptr;  // owned
        com::SAFEARRAY* ref = nullptr;    // what the call receives the address of
        std::uint8_t shape = kShapeDeclared;
    };
    Arg& arg(std::string_view name, lib::ParamKind kind);
    const Arg& arg(std::string_view name, lib::ParamKind kind) const;
    void shapeArray(std::size_t index, std::uint8_t shapeByte);

    const lib::MethodSpec* spec_;
    std::vector<Arg> args_;
};

inline constexpr int kMaxCalls = 4;
std::vector<CallArgs> decodeCalls(lib::MethodId id, std::span<const std::uint8_t> bytes);

// A library object made through the class factory, as the program's object creation does.
std::unique_ptr<lib::IKalvlib4, void (*)(lib::IKalvlib4*)> createObject();

}  // namespace kalv::fuzz
