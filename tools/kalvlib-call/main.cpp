// kalvlib-call CASEFILE
//
// Calls methods of the library, or of the model-calculation component (QFIVEX, MATCHX,
// COMBINX), created by class id through the registry, in the current directory (where the
// methods write their reports). A case file holds one call or several: each begins with a line
// naming its method, and every other line is NAME = v1 v2 ... for one parameter of that call
// (array elements in storage order, first index fastest; a string is the rest of the line after
// "= "). A parameter not given is zero, all zeros or the empty string; an array given fewer
// values has zeros after them. Lines that begin with "#" are notes. The calls are made in order
// in one process, each kind of object created once, so a call sees what the calls before it
// left in the library's working storage.
//
// The output of each call is "HRESULT = 0x........" and then every parameter after the call in
// the same NAME = ... form (reals with 17 significant digits, as "%.17g" writes them), so under
// a line naming the method it is again a case; an HRESULT line in a case is passed over.
//
// A call whose report file ("output.res") or table file ("output.csv") did not take the call's
// whole text is said on standard error with the library's reason, the calls after it are made
// still, and the driver exits with 1.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kalv/platform/bstr.h"
#include "kalv/platform/cp1252.h"
#include "kalv/platform/create_instance.h"
#include "kalv/platform/safearray.h"
#include "kalv/platform/write_target.h"
#include "kalvlib4/invoke.h"
#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"
#include "kalvlib4/report_status.h"
#include "modelcalc/imodelcalc.h"
#include "modelcalc/invoke.h"
#include "modelcalc/method_table.h"
#include "real_text.h"

using namespace kalv;
using lib::ParamKind;
using lib::ParamSpec;

namespace {

struct CaseError {
    std::string message;
};

// A method of the library's interface or of the component's, by name.
struct Method {
    const lib::MethodSpec* library = nullptr;
    const modelcalc::MethodSpec* component = nullptr;

    static Method find(std::string_view name) {
        return {lib::findMethod(name), modelcalc::findMethod(name)};
    }
    explicit operator bool() const { return library || component; }
    std::string_view name() const { return library ? library->name : component->name; }
    std::span<const ParamSpec> params() const {
        return library ? library->params : component->params;
    }
    int indexOf(std::string_view param) const {
        return library ? library->indexOf(param) : component->indexOf(param);
    }
};

// One parameter's value as the interface takes it, at a fixed address.
struct Argument {
    com::BSTR text = nullptr;
    std::int32_t integer = 0;
    double real = 0;
    com::SAFEARRAY* array = nullptr;
    bool given = false;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

template <class T>
T number(std::string_view word, const std::string& where) {
    std::string_view digits = word;
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        const char* kind = std::is_integral_v<T> ? "a 4-byte integer" : "a real number";
        throw CaseError{where + ": \"" + std::string(word) + "\" is not " + kind};
    }
    return value;
}

com::SAFEARRAY* newArray(const ParamSpec& p) {
    std::vector<com::SafeArrayBound> bounds;
    for (int d = 0; d < p.rank; ++d)
        bounds.push_back({static_cast<std::uint32_t>(p.extents[d]), 1});
    std::uint32_t size = p.kind == ParamKind::RealArray ? sizeof(double) : sizeof(std::int32_t);
    return com::SafeArrayCreateFromBounds(size, bounds);
}

void setValue(const ParamSpec& p, Argument& a, std::string_view rest, const std::string& where) {
    if (p.kind == ParamKind::String) {
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        com::SysFreeString(a.text);
        a.text = com::SysAllocString(text::cp1252ToUtf16(text::utf8ToCp1252(rest)));
        return;
    }
    std::vector<std::string_view> values = words(rest);
    if (!p.isArray()) {
        if (values.size() != 1)
            throw CaseError{where + ": " + std::string(p.name) + " takes one value, not " +
                            std::to_string(values.size())};
        if (p.kind == ParamKind::Integer)
            a.integer = number<std::int32_t>(values[0], where);
        else
            a.real = number<double>(values[0], where);
        return;
    }
    if (values.size() > p.elementCount())
        throw CaseError{where + ": " + std::string(p.name) + " has " +
                        std::to_string(p.elementCount()) + " elements, but " +
                        std::to_string(values.size()) + " values are given"};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (p.kind == ParamKind::RealArray)
            static_cast<double*>(a.array->pvData)[i] = number<double>(values[i], where);
        else
            static_cast<std::int32_t*>(a.array->pvData)[i] = number<std::int32_t>(values[i], where);
    }
}

void appendInteger(std::string& out, std::int32_t v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The parameter's line without its end: NAME = and its values.
void appendParameter(std::string& out, const ParamSpec& p, const Argument& a) {
    out.append(p.name);
    out += " =";
    switch (p.kind) {
        case ParamKind::String: {
            std::u16string_view t(a.text ? a.text : u"", com::SysStringLen(a.text));
            std::string s = text::cp1252ToUtf8(text::utf16ToCp1252(t));
            if (!s.empty()) out += ' ';
            out += s;
            return;
        }
        case ParamKind::Integer:
            out += ' ';
            return appendInteger(out, a.integer);
        case ParamKind::Real:
            out += ' ';
            return tools::appendRealText(out, a.real);
        default:
            break;
    }
    for (std::size_t i = 0; i < p.elementCount(); ++i) {
        out += ' ';
        if (p.kind == ParamKind::RealArray)
            tools::appendRealText(out, static_cast<const double*>(a.array->pvData)[i]);
        else
            appendInteger(out, static_cast<const std::int32_t*>(a.array->pvData)[i]);
    }
}

// One call of the case file: its method and its arguments.
struct Call {
    Method method;
    std::vector<Argument> args;

    explicit Call(Method m) : method(m), args(m.params().size()) {
        for (std::size_t i = 0; i < args.size(); ++i)
            if (method.params()[i].isArray()) args[i].array = newArray(method.params()[i]);
    }
    Call(Call&& other) noexcept : method(other.method), args(std::move(other.args)) {
        other.args.clear();
    }
    Call(const Call&) = delete;
    ~Call() {
        for (Argument& a : args) {
            com::SysFreeString(a.text);
            if (a.array) {
                a.array->cLocks = 0;
                com::SafeArrayDestroy(a.array);
            }
        }
    }

    // Every parameter's address as the interface takes it.
    std::vector<void*> addresses() {
        std::vector<void*> out;
        for (std::size_t i = 0; i < args.size(); ++i) {
            switch (method.params()[i].kind) {
                case ParamKind::String:
                    out.push_back(&args[i].text);
                    break;
                case ParamKind::Integer:
                    out.push_back(&args[i].integer);
                    break;
                case ParamKind::Real:
                    out.push_back(&args[i].real);
                    break;
                default:
                    out.push_back(&args[i].array);
                    break;
            }
        }
        return out;
    }
};

bool isMethodLine(std::string_view line) {
    return line.find('=') == std::string_view::npos && words(line).size() == 1;
}

// Reads every call of the case file; throws CaseError naming the line of the first fault.
std::vector<Call> readCalls(const char* casePath, const std::string& content) {
    std::vector<Call> calls;
    std::istringstream lines(content);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = std::string(casePath) + ":" + std::to_string(number);
        const std::string_view text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        if (calls.empty() || isMethodLine(text)) {
            const std::string name = upper(text);
            const Method method = Method::find(name);
            if (!method) throw CaseError{where + ": no method is called \"" + name + "\""};
            calls.emplace_back(method);
            continue;
        }
        Call& call = calls.back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            throw CaseError{where + ": expected NAME = values, found \"" + line + "\""};
        const std::string name = upper(trim(std::string_view(line).substr(0, eq)));
        if (name == "HRESULT") continue;  // a previous call's result
        const int index = call.method.indexOf(name);
        if (index < 0)
            throw CaseError{where + ": " + std::string(call.method.name()) +
                            " has no parameter called \"" + name + "\""};
        Argument& a = call.args[static_cast<std::size_t>(index)];
        if (a.given) throw CaseError{where + ": " + name + " is given twice"};
        a.given = true;
        setValue(call.method.params()[static_cast<std::size_t>(index)], a,
                 std::string_view(line).substr(eq + 1), where);
    }
    if (calls.empty()) throw CaseError{std::string(casePath) + ": the case names no method"};
    return calls;
}

// Says why the object was not made: the registry's refusal of its store or of the library it
// names where there was one (registering again would not help), else that the class may not be
// registered.
void sayNotCreated(bool library, com::HRESULT created, const std::string& refusal) {
    const char* object = library ? "library" : "model-calculation component";
    if (!refusal.empty()) {
        std::fprintf(stderr, "kalvlib-call: cannot create the %s object (0x%08X): %s\n", object,
                     static_cast<unsigned>(created), refusal.c_str());
        return;
    }
    std::fprintf(stderr,
                 "kalvlib-call: cannot create the %s object (0x%08X); is %s registered in %s?\n",
                 object, static_cast<unsigned>(created),
                 library ? "Kalvlib4.so" : "KalvModelCalc.so", reg::defaultRegistryPath().c_str());
}

// Creates the object by class id into `kept` unless it holds one already; false, after saying
// why, when it cannot be created.
template <class I>
bool ensureObject(com::ComPtr<I>& kept, const com::CLSID& clsid, const com::IID& iid,
                  bool library) {
    if (kept) return true;
    reg::Registry registry;
    const com::HRESULT created = com::CoCreateInstance(registry, clsid, iid, kept.put());
    if (com::SUCCEEDED(created) && kept) return true;
    sayNotCreated(library, created, registry.lastRefusal());
    return false;
}

// The library object and the component object, each created when a call first needs it and
// kept for the calls after.
struct Objects {
    com::ComPtr<lib::IKalvlib4> library;
    com::ComPtr<modelcalc::IModelCalcLib> component;
};

// Why the report file `name` (in the current directory, where the library wrote it) did not
// take its text: a pipe is written only while a process reads it, which the system's words for
// its two failures do not say; else the system's reason.
std::string whyNotWritten(int error, const char* name) {
    struct stat found {};
    const bool pipe = ::stat(name, &found) == 0 && S_ISFIFO(found.st_mode);
    if (pipe && error == ENXIO)
        return "the pipe has no reader (a pipe is written only while a process reads it)";
    if (pipe && error == EPIPE) return "the pipe's reader went away before the report's end";
    return paths::WhyNotWritten(error, std::nullopt);
}

// Asks the object that made the call whether the call's report files took their whole text,
// and says the first that did not on standard error; false when one did not.
bool reportWrittenWhole(com::IUnknown& object, std::string_view method) {
    void* asked = nullptr;
    if (com::FAILED(object.QueryInterface(lib::IID_IReportStatus, &asked)) || !asked) return true;
    const com::ComPtr<lib::IReportStatus> status(static_cast<lib::IReportStatus*>(asked));
    std::int32_t error = 0;
    std::int32_t file = lib::kNoReportFile;
    com::BStr reason;
    if (com::FAILED(status->TakeReportFailure(&error, &file, reason.slot())) || error == 0)
        return true;
    const bool table = file == lib::kTableFile;
    const char* name = table ? "output.csv" : "output.res";
    const std::string why = reason.get() ? std::string(reason.bytes()) : whyNotWritten(error, name);
    std::fprintf(stderr, "kalvlib-call: %.*s did not write its %s whole into %s: %s\n",
                 int(method.size()), method.data(), table ? "table" : "report", name, why.c_str());
    return false;
}

// What became of a call: whether its block was printed, and whether its report files took
// their whole text.
struct CallOutcome {
    bool printed = false;
    bool reportWhole = true;
};

// Makes the call, prints its block (the result and every parameter after the call) and says a
// report file that did not take the call's text.
CallOutcome runCall(Call& call, Objects& objects) {
    std::vector<void*> addresses = call.addresses();
    com::HRESULT hr;
    com::IUnknown* object = nullptr;
    if (call.method.library) {
        if (!ensureObject(objects.library, lib::CLSID_Kalvlib4, lib::IID_IKalvlib4, true))
            return {};
        hr = lib::invokeMethod(*objects.library.get(), call.method.library->id, addresses.data());
        object = objects.library.get();
    } else {
        if (!ensureObject(objects.component, modelcalc::CLSID_ModelCalcLib,
                          modelcalc::IID_IModelCalcLib, false))
            return {};
        hr = modelcalc::invokeMethod(*objects.component.get(), call.method.component->id,
                                     addresses.data());
        object = objects.component.get();
    }
    char result[40];
    std::snprintf(result, sizeof result, "HRESULT = 0x%08X\n", static_cast<unsigned>(hr));
    std::string out = result;
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        appendParameter(out, call.method.params()[i], call.args[i]);
        out += '\n';
    }
    const bool printed = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    return {printed, reportWrittenWhole(*object, call.method.name())};
}

int run(const char* casePath) {
    const std::optional<std::string> text = paths::ReadRegularFile(casePath);
    if (!text) {
        std::fprintf(stderr, "kalvlib-call: cannot read %s: %s\n", casePath,
                     paths::WhyNotWritten(errno, std::nullopt).c_str());
        return 1;
    }

    std::vector<Call> calls;
    try {
        calls = readCalls(casePath, *text);
    } catch (const CaseError& e) {
        std::fprintf(stderr, "kalvlib-call: %s\n", e.message.c_str());
        return 1;
    }
    Objects objects;
    bool reportsWhole = true;
    for (Call& call : calls) {
        const CallOutcome outcome = runCall(call, objects);
        if (!outcome.printed) return 1;
        reportsWhole = reportsWhole && outcome.reportWhole;
    }
    return std::fflush(stdout) == 0 && reportsWhole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalvlib-call CASEFILE\n");
        return 2;
    }
    return run(argv[1]);
}
