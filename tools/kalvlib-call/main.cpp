// kalvlib-call CASEFILE
//
// Calls one method of the library, or of the model-calculation component (QFIVEX, MATCHX,
// COMBINX), created by class id through the registry, in the current directory (where the
// method writes its report). The case file's first line names the method;
// every other line is NAME = v1 v2 ... for one parameter (array elements in storage order,
// first index fastest; a string is the rest of the line after "= "). A parameter not given is
// zero, all zeros or the empty string; an array given fewer values has zeros after them.
//
// The output is "HRESULT = 0x........" and then every parameter after the call in the same
// NAME = ... form (reals with %.17g), so under a line naming the method it is again a case; an
// HRESULT line in a case is passed over.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kalv/platform/bstr.h"
#include "kalv/platform/cp1252.h"
#include "kalv/platform/create_instance.h"
#include "kalv/platform/safearray.h"
#include "kalvlib4/invoke.h"
#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"
#include "modelcalc/imodelcalc.h"
#include "modelcalc/invoke.h"
#include "modelcalc/method_table.h"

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

std::string realText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string valueText(const ParamSpec& p, const Argument& a) {
    switch (p.kind) {
        case ParamKind::String: {
            std::u16string_view t(a.text ? a.text : u"", com::SysStringLen(a.text));
            std::string s = text::cp1252ToUtf8(text::utf16ToCp1252(t));
            return s.empty() ? "" : " " + s;
        }
        case ParamKind::Integer:
            return " " + std::to_string(a.integer);
        case ParamKind::Real:
            return " " + realText(a.real);
        default:
            break;
    }
    std::string out;
    for (std::size_t i = 0; i < p.elementCount(); ++i) {
        out += ' ';
        if (p.kind == ParamKind::RealArray)
            out += realText(static_cast<const double*>(a.array->pvData)[i]);
        else
            out += std::to_string(static_cast<const std::int32_t*>(a.array->pvData)[i]);
    }
    return out;
}

int run(const char* casePath) {
    std::ifstream in(casePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kalvlib-call: cannot read %s: %s\n", casePath, std::strerror(errno));
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string content = buffer.str();

    Method method;
    std::vector<Argument> args;
    struct Cleanup {
        std::vector<Argument>& args;
        ~Cleanup() {
            for (std::size_t i = 0; i < args.size(); ++i) {
                com::SysFreeString(args[i].text);
                if (args[i].array) {
                    args[i].array->cLocks = 0;
                    com::SafeArrayDestroy(args[i].array);
                }
            }
        }
    } cleanup{args};

    try {
        std::istringstream lines(content);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string where = std::string(casePath) + ":" + std::to_string(number);
            if (trim(line).empty()) continue;
            if (!method) {
                std::string name = upper(trim(line));
                method = Method::find(name);
                if (!method) throw CaseError{where + ": no method is called \"" + name + "\""};
                args.resize(method.params().size());
                for (std::size_t i = 0; i < args.size(); ++i)
                    if (method.params()[i].isArray()) args[i].array = newArray(method.params()[i]);
                continue;
            }
            std::size_t eq = line.find('=');
            if (eq == std::string::npos)
                throw CaseError{where + ": expected NAME = values, found \"" + line + "\""};
            std::string name = upper(trim(std::string_view(line).substr(0, eq)));
            if (name == "HRESULT") continue;  // a previous call's result
            int index = method.indexOf(name);
            if (index < 0)
                throw CaseError{where + ": " + std::string(method.name()) +
                                " has no parameter called \"" + name + "\""};
            Argument& a = args[static_cast<std::size_t>(index)];
            if (a.given) throw CaseError{where + ": " + name + " is given twice"};
            a.given = true;
            setValue(method.params()[static_cast<std::size_t>(index)], a,
                     std::string_view(line).substr(eq + 1), where);
        }
        if (!method) throw CaseError{std::string(casePath) + ": the case names no method"};
    } catch (const CaseError& e) {
        std::fprintf(stderr, "kalvlib-call: %s\n", e.message.c_str());
        return 1;
    }

    void* p = nullptr;
    com::HRESULT created = method.library
                               ? com::CoCreateInstance(lib::CLSID_Kalvlib4, lib::IID_IKalvlib4, &p)
                               : com::CoCreateInstance(modelcalc::CLSID_ModelCalcLib,
                                                       modelcalc::IID_IModelCalcLib, &p);
    if (com::FAILED(created) || !p) {
        std::fprintf(stderr,
                     "kalvlib-call: cannot create the %s object (0x%08X); is %s registered in "
                     "%s?\n",
                     method.library ? "library" : "model-calculation component",
                     static_cast<unsigned>(created),
                     method.library ? "Kalvlib4.so" : "KalvModelCalc.so",
                     reg::defaultRegistryPath().c_str());
        return 1;
    }

    std::vector<void*> addresses;
    for (std::size_t i = 0; i < args.size(); ++i) {
        switch (method.params()[i].kind) {
            case ParamKind::String:
                addresses.push_back(&args[i].text);
                break;
            case ParamKind::Integer:
                addresses.push_back(&args[i].integer);
                break;
            case ParamKind::Real:
                addresses.push_back(&args[i].real);
                break;
            default:
                addresses.push_back(&args[i].array);
                break;
        }
    }
    com::HRESULT hr;
    if (method.library) {
        com::ComPtr<lib::IKalvlib4> object(static_cast<lib::IKalvlib4*>(p));
        hr = lib::invokeMethod(*object.get(), method.library->id, addresses.data());
    } else {
        com::ComPtr<modelcalc::IModelCalcLib> object(static_cast<modelcalc::IModelCalcLib*>(p));
        hr = modelcalc::invokeMethod(*object.get(), method.component->id, addresses.data());
    }

    std::printf("HRESULT = 0x%08X\n", static_cast<unsigned>(hr));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const ParamSpec& spec = method.params()[i];
        std::printf("%.*s =%s\n", static_cast<int>(spec.name.size()), spec.name.data(),
                    valueText(spec, args[i]).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalvlib-call CASEFILE\n");
        return 2;
    }
    return run(argv[1]);
}
