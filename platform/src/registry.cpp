#include "kalv/platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace kalv::reg {

using com::E_FAIL;
using com::HRESULT;
using com::REGDB_E_READREGDB;
using com::REGDB_E_WRITEREGDB;
using com::S_OK;

namespace {

constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER"};

struct Key {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::unique_ptr<Key>> children;
};

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

Key* child(Key& k, const std::string& name) {
    for (auto& c : k.children)
        if (sameName(c->name, name)) return c.get();
    return nullptr;
}

Key* find(Key& root, const std::string& path) {
    Key* k = &root;
    for (const auto& part : splitPath(path)) {
        k = child(*k, part);
        if (!k) return nullptr;
    }
    return k;
}

Key* create(Key& root, const std::string& path) {
    Key* k = &root;
    for (const auto& part : splitPath(path)) {
        Key* next = child(*k, part);
        if (!next) {
            k->children.push_back(std::make_unique<Key>());
            next = k->children.back().get();
            next->name = part;
        }
        k = next;
    }
    return k;
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

// Reads a quoted text at pos; false when it is malformed.
bool unquote(const std::string& line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) return false;
            char e = line[pos];
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            out += c;
        }
    }
    return false;
}

// The whole store: one tree per root.
struct Store {
    Key roots[2];
    Key& root(Root r) { return roots[static_cast<int>(r)]; }
};

enum class LoadResult { Ok, Corrupt, Unreadable };

LoadResult parse(std::istream& in, Store& store) {
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') return LoadResult::Corrupt;
            std::string path = line.substr(1, line.size() - 2);
            auto slash = path.find('\\');
            std::string rootName = path.substr(0, slash);
            std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
            int r = -1;
            for (int i = 0; i < 2; ++i)
                if (rootName == kRootNames[i]) r = i;
            if (r < 0) return LoadResult::Corrupt;
            current = create(store.roots[r], rest);
            continue;
        }
        if (!current) return LoadResult::Corrupt;
        std::string name, data;
        std::size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (!unquote(line, pos, name)) {
            return LoadResult::Corrupt;
        }
        if (pos >= line.size() || line[pos] != '=') return LoadResult::Corrupt;
        ++pos;
        if (!unquote(line, pos, data) || pos != line.size()) return LoadResult::Corrupt;
        current->values.emplace_back(name, data);
    }
    return LoadResult::Ok;
}

void writeKey(std::ostream& out, const std::string& path, const Key& k) {
    out << '[' << path << "]\n";
    for (const auto& [name, data] : k.values)
        out << (name.empty() ? std::string("@") : quote(name)) << '=' << quote(data) << '\n';
    for (const auto& c : k.children) writeKey(out, path + "\\" + c->name, *c);
}

// Holds the store's lock file for one operation, so two processes never interleave writes.
class FileLock {
  public:
    explicit FileLock(const std::string& path) {
        std::error_code ec;
        auto dir = std::filesystem::path(path).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

LoadResult load(const std::string& path, Store& store) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ec ? LoadResult::Unreadable : LoadResult::Ok;
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadResult::Unreadable;
    return parse(in, store);
}

bool save(const std::string& path, const Store& store) {
    std::ostringstream text;
    text << "; KALVENO registry\n";
    for (int r = 0; r < 2; ++r) {
        const Key& root = store.roots[r];
        for (const auto& c : root.children)
            writeKey(text, std::string(kRootNames[r]) + "\\" + c->name, *c);
    }
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text.str();
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

// Runs one change under the lock: load, change, save. The change answers S_OK to be saved.
template <class Change>
HRESULT update(const std::string& path, Change change) {
    FileLock lock(path);
    Store store;
    if (load(path, store) != LoadResult::Ok) return REGDB_E_READREGDB;
    HRESULT hr = change(store);
    if (hr != S_OK) return hr;
    return save(path, store) ? S_OK : REGDB_E_WRITEREGDB;
}

}  // namespace

std::string defaultRegistryPath() {
    if (const char* p = std::getenv("KALVENO_REGISTRY"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = ".";
    return base + "/kalveno/registry";
}

Registry::Registry(std::string path) : path_(std::move(path)) {}

HRESULT Registry::createKey(Root root, const std::string& key) {
    return update(path_, [&](Store& s) {
        create(s.root(root), key);
        return S_OK;
    });
}

bool Registry::keyExists(Root root, const std::string& key) const {
    Store s;
    return load(path_, s) == LoadResult::Ok && find(s.root(root), key) != nullptr;
}

HRESULT Registry::setValue(Root root, const std::string& key, const std::string& name,
                           const std::string& data) {
    return update(path_, [&](Store& s) {
        Key* k = create(s.root(root), key);
        for (auto& [n, d] : k->values)
            if (sameName(n, name)) {
                d = data;
                return S_OK;
            }
        k->values.emplace_back(name, data);
        return S_OK;
    });
}

std::optional<std::string> Registry::getValue(Root root, const std::string& key,
                                              const std::string& name) const {
    Store s;
    if (load(path_, s) != LoadResult::Ok) return std::nullopt;
    Key* k = find(s.root(root), key);
    if (!k) return std::nullopt;
    for (const auto& [n, d] : k->values)
        if (sameName(n, name)) return d;
    return std::nullopt;
}

std::optional<std::string> Registry::enumSubkey(Root root, const std::string& key,
                                                int index) const {
    Store s;
    if (load(path_, s) != LoadResult::Ok) return std::nullopt;
    Key* k = find(s.root(root), key);
    if (!k || index < 0 || index >= static_cast<int>(k->children.size())) return std::nullopt;
    return k->children[index]->name;
}

HRESULT Registry::deleteKey(Root root, const std::string& key) {
    return update(path_, [&](Store& s) -> HRESULT {
        auto parts = splitPath(key);
        if (parts.empty()) return E_FAIL;
        std::string last = parts.back();
        parts.pop_back();
        Key* parent = &s.root(root);
        for (const auto& p : parts) {
            parent = child(*parent, p);
            if (!parent) return E_FAIL;
        }
        auto& kids = parent->children;
        auto it = std::find_if(kids.begin(), kids.end(),
                               [&](const auto& c) { return sameName(c->name, last); });
        if (it == kids.end() || !(*it)->children.empty()) return E_FAIL;
        kids.erase(it);
        return S_OK;
    });
}

HRESULT Registry::deleteValue(Root root, const std::string& key, const std::string& name) {
    return update(path_, [&](Store& s) -> HRESULT {
        Key* k = find(s.root(root), key);
        if (!k) return E_FAIL;
        auto it = std::find_if(k->values.begin(), k->values.end(),
                               [&](const auto& v) { return sameName(v.first, name); });
        if (it == k->values.end()) return E_FAIL;
        k->values.erase(it);
        return S_OK;
    });
}

bool Registry::corrupt() const {
    Store s;
    return load(path_, s) == LoadResult::Corrupt;
}

}  // namespace kalv::reg
