#include "kalv/platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>

#include "kalv/platform/environment_folder.h"
#include "kalv/platform/owned_fd.h"
#include "kalv/platform/path_walk.h"
#include "kalv/platform/write_target.h"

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

// Refused: another user's store, or one reached through another user's link, which is never
// read: the program loads the libraries a store names.
enum class LoadResult { Ok, Corrupt, Unreadable, Refused };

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

// The folder part of the store's path ("." for a name alone).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds the store's lock file for one operation, so two processes never interleave writes. The
// store's folder is made where missing, and the lock file opened, through the walk every written
// path takes. A lock that cannot be had leaves the operation undone rather than done unlocked:
// whatever kept the lock file from opening (a folder that may not be written, another user's
// link, pipe or second name under its name) would keep the store from being written too. A
// lock file of another user's, or one that others may write, is not waited on either: that user
// could hold it for ever.
class FileLock {
  public:
    explicit FileLock(const std::string& path) {
        const std::string folder = folderOf(path);
        const paths::Walked walked =
            paths::WalkToFolder(folder, paths::LastLink::Follow, true, 0777);
        if (!walked.ok()) {
            failed(walked.error, walked.refusal, "The registry's folder \"" + folder + '"',
                   "made or opened");
            return;
        }
        // The lock's own name is walked as every written name is: a link of the user's there is
        // followed, another user's refused as what it is.
        const std::string lockPath = path + ".lock";
        paths::Walked lockWalked = paths::WalkToName(lockPath);
        const std::string what = "The registry's lock file \"" + lockPath + '"';
        if (!lockWalked.ok()) {
            failed(lockWalked.error, lockWalked.refusal, what, "opened");
            return;
        }
        paths::Opened opened = paths::OpenEntryForWriting(lockWalked.folder.get(), lockWalked.name,
                                                          lockWalked.path(), O_RDWR, true, 0600);
        if (!opened.ok()) {
            failed(opened.error, opened.refusal, what, "opened");
            if (opened.error == EACCES || opened.error == EPERM)
                nameItsOwner(lockWalked.folder.get(), lockWalked.name, lockWalked.path());
            return;
        }
        fd_ = std::move(opened.fd);
        made_ = opened.made;
        folder_ = std::move(lockWalked.folder);
        name_ = lockWalked.name;
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) {
            failed(errno, std::nullopt, what, "opened");
        } else if (const auto refusal = paths::RefusalOfFileOthersMayHaveWritten(
                       folder_.get(), lockWalked.path(), fd_.get(), st)) {
            // Made here, as on a disk whose mount lets others write, it goes again.
            failed(EACCES, refusal, what, "opened");
        } else if (::flock(fd_.get(), LOCK_EX) != 0) {
            failed(errno, std::nullopt, what, "locked");
        } else {
            held_ = true;
            return;
        }
        removeIfMade();
        fd_ = OwnedFd();
    }

    bool held() const { return held_; }
    // Removes the lock file where this lock made it, for a change that was then refused: the
    // store is not the user's to change, and a lock of the user's left beside it (0600) would
    // keep its owner from opening it, and so from every change. Only the very file made is
    // removed; a waiter of the user's own would be refused the store as well.
    void removeIfMade() {
        struct stat made {};
        struct stat there {};
        if (!made_ || ::fstat(fd_.get(), &made) != 0 ||
            ::fstatat(folder_.get(), name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
            made.st_dev != there.st_dev || made.st_ino != there.st_ino)
            return;
        ::unlinkat(folder_.get(), name_.c_str(), 0);
    }
    // Why the lock could not be had: the system's error, or "permission denied" for what the
    // rule towards other users refused.
    std::error_code error() const { return error_; }
    // The same in words that name what was found.
    const std::string& why() const { return why_; }

  private:
    void failed(int error, const std::optional<paths::Refusal>& refusal, const std::string& what,
                const char* done) {
        error_ = !refusal && error > 0 && error < paths::kEntriesChangedMeanwhile
                     ? std::error_code(error, std::generic_category())
                     : std::make_error_code(std::errc::permission_denied);
        why_ = refusal ? paths::RefusalText(*refusal)
                       : what + " could not be " + done + " (" +
                             paths::WhyNotWritten(error, std::nullopt) + ").";
    }

    // A lock file the user may not open is named as its owner's where it is another user's:
    // that user made it, and only they or root can remove it.
    void nameItsOwner(int folder, const std::string& name, const std::string& path) {
        struct stat found {};
        if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 ||
            found.st_uid == ::geteuid())
            return;
        const std::string owner = "user \"" + paths::UserName(found.st_uid) + '"';
        why_ = "The registry's lock file \"" + path + "\" is " + owner +
               "'s, made when that user used the registry there, and the user may not open it (" +
               paths::WhyNotWritten(EACCES, std::nullopt) + ").  " +
               (found.st_uid == 0 ? std::string("Root") : "The " + owner + " or root") +
               " can remove it.";
    }

    OwnedFd fd_;
    bool held_ = false;
    OwnedFd folder_;     // the lock file's folder
    std::string name_;   // the lock file's name in it
    bool made_ = false;  // whether this lock made the file
    std::error_code error_;
    std::string why_;
};

// What identifies one version of the file: a registration by another process replaces the file
// (a new inode) and changes its time and usually its size.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The parsed file of one path, kept while the file stays the version that was read.
struct Cached {
    LoadResult result = LoadResult::Ok;
    bool fileExists = false;
    FileStamp stamp;
    Store store;
    std::string why;  // why the file was not read, naming it, where it was not
};

// Every registry object of the process shares the parsed files; the mutex also keeps one
// thread's change from racing another's read of the same store.
std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, Cached>& cache() {
    static std::map<std::string, Cached> files;
    return files;
}

// Reads and parses the file afresh into the entry.
void readFile(const std::string& path, Cached& entry) {
    entry.store = Store{};
    entry.fileExists = true;
    entry.why.clear();
    const auto unreadable = [&](int error) {
        entry.result = LoadResult::Unreadable;
        entry.why = "The registry file \"" + path + "\" could not be read (" +
                    paths::WhyNotWritten(error, std::nullopt) + ").";
    };
    // Never a pipe, which would keep the read waiting for whoever put it there, and never a
    // store another user could have written, which could name a library of that user's for the
    // program to load.
    const paths::Opened opened = paths::OpenOwnRegularForReading(path);
    if (opened.refusal) {
        entry.result = LoadResult::Refused;
        entry.why = paths::RefusalText(*opened.refusal);
        return;
    }
    const int fd = opened.fd.get();
    struct stat st {};
    if (!opened.ok() || ::fstat(fd, &st) != 0) {
        unreadable(opened.ok() ? errno : opened.error);
        return;
    }
    entry.stamp = stampOf(st);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            unreadable(errno);
            return;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::istringstream in(text);
    entry.result = parse(in, entry.store);
    if (entry.result == LoadResult::Corrupt)
        entry.why = "The registry file \"" + opened.path + "\" is damaged: it is not a registry.";
}

// The entry of the path, read again only when the file is not the version read last. Call with
// the cache mutex held.
Cached& load(const std::string& path) {
    Cached& entry = cache()[path];
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const bool absent = errno == ENOENT || errno == ENOTDIR;
        const int error = errno;
        entry = Cached{};
        // A missing file is an empty registry; one that cannot even be looked at is unreadable.
        entry.result = absent ? LoadResult::Ok : LoadResult::Unreadable;
        entry.fileExists = !absent;
        if (!absent)
            entry.why = "The registry file \"" + path + "\" could not be looked at (" +
                        paths::WhyNotWritten(error, std::nullopt) + ").";
        return entry;
    }
    // An unreadable file is tried again every time: its cause may have gone.
    if (entry.fileExists && entry.result != LoadResult::Unreadable && entry.stamp == stampOf(st))
        return entry;
    readFile(path, entry);
    return entry;
}

// Replaces the file with the store's text in one piece. A registry kept behind a link of the
// user's own stays behind it; another user's link is never written through. Empty, or why the
// file was not written.
std::string save(const std::string& registryPath, const Store& store) {
    std::ostringstream text;
    text << "; KALVENO registry\n";
    for (int r = 0; r < 2; ++r) {
        const Key& root = store.roots[r];
        for (const auto& c : root.children)
            writeKey(text, std::string(kRootNames[r]) + "\\" + c->name, *c);
    }
    // Writable by the user alone, whatever the umask: a store that others may write is not read.
    const paths::Replaced replaced =
        paths::ReplaceWholeFile(registryPath, text.str(), 0666, paths::kOthersWrite);
    if (replaced.ok()) return {};
    return "The registry file \"" + replaced.path + "\" could not be written (" +
           paths::WhyNotWritten(replaced.error, replaced.refusal) + ").";
}

// What a refusal of the registry adds to what was found: where the user may keep it instead.
constexpr const char* kWhereToKeepIt =
    "  The registry is kept in the file KALVENO_REGISTRY names, where it is set: set it to a "
    "file in a folder of the user's own to keep the registry there.";

// Remembers why an operation on the registry at the path failed, for the registry's user to
// tell; empty after one that did not.
void noteRefusal(std::string& why, const std::string& found) {
    why = found.empty() ? found : found + kWhereToKeepIt;
}

// Whether the store is one the rule refuses, judged before its lock is made: no lock file of
// the user's is left beside a store that is not the user's to change. Call with the cache mutex
// held; `why` then says why.
bool refusedBeforeLocking(const std::string& path, std::string& why) {
    const Cached& entry = load(path);
    if (entry.result != LoadResult::Refused) return false;
    noteRefusal(why, entry.why);
    return true;
}

// Runs one change under the lock: load, change, save. The change answers S_OK to be saved.
// The kept store is changed in place and stamped with the saved file; a change that is refused
// or not saved makes the next use read the file again. `why` says why the lock, the file or
// its writing failed.
template <class Change>
HRESULT update(const std::string& path, std::string& why, Change change) {
    std::lock_guard guard(cacheMutex());
    why.clear();
    if (refusedBeforeLocking(path, why)) return REGDB_E_READREGDB;
    FileLock lock(path);
    if (!lock.held()) {
        noteRefusal(why, lock.why());
        return REGDB_E_WRITEREGDB;
    }
    Cached& entry = load(path);
    if (entry.result != LoadResult::Ok) {
        if (entry.result == LoadResult::Refused) lock.removeIfMade();
        noteRefusal(why, entry.why);
        return REGDB_E_READREGDB;
    }
    HRESULT hr = change(entry.store);
    if (hr == S_OK) {
        noteRefusal(why, save(path, entry.store));
        if (!why.empty()) hr = REGDB_E_WRITEREGDB;
    }
    struct stat st {};
    if (hr == S_OK && ::stat(path.c_str(), &st) == 0) {
        entry.fileExists = true;
        entry.stamp = stampOf(st);
    } else {
        cache().erase(path);
    }
    return hr;
}

// Runs a question on the file's current contents; an unreadable file answers nothing.
template <class Question>
auto query(const std::string& path, std::string& why, Question question)
    -> decltype(question(std::declval<Store&>())) {
    std::lock_guard guard(cacheMutex());
    Cached& entry = load(path);
    noteRefusal(why, entry.result == LoadResult::Ok ? std::string() : entry.why);
    if (entry.result != LoadResult::Ok) return {};
    return question(entry.store);
}

// Renames the file to the first free name of the series NAME.damaged, NAME.damaged-2, ...,
// never over an existing file, in the folder the walk to it reached: never through another
// user's link. Answers the new name.
std::optional<std::string> renameAside(const std::string& path, std::error_code& ec) {
    const paths::Walked walked = paths::WalkToName(path);
    if (!walked.ok()) {
        ec = walked.refusal ? std::make_error_code(std::errc::permission_denied)
                            : std::error_code(walked.error, std::generic_category());
        return std::nullopt;
    }
    const int folder = walked.folder.get();
    int error = 0;
    for (int n = 1; n < 1000; ++n) {
        const std::string suffix = ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        error = paths::RenameWithoutReplacing(folder, walked.name, folder, walked.name + suffix);
        if (error == 0) return walked.path() + suffix;
        if (error != EEXIST) break;
    }
    ec = std::error_code(error, std::generic_category());
    return std::nullopt;
}

}  // namespace

std::string defaultRegistryPath() {
    if (const char* p = std::getenv("KALVENO_REGISTRY"); p && *p) return p;
    std::string base = env::AbsoluteFolder("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = env::HomeFolder();
        base = home.empty() ? std::string(".") : home + "/.config";
    }
    return base + "/kalveno/registry";
}

Registry::Registry(std::string path) : path_(std::move(path)) {}

HRESULT Registry::createKey(Root root, const std::string& key) {
    return update(path_, lastRefusal_, [&](Store& s) {
        create(s.root(root), key);
        return S_OK;
    });
}

bool Registry::keyExists(Root root, const std::string& key) const {
    return query(path_, lastRefusal_, [&](Store& s) { return find(s.root(root), key) != nullptr; });
}

HRESULT Registry::setValue(Root root, const std::string& key, const std::string& name,
                           const std::string& data) {
    return update(path_, lastRefusal_, [&](Store& s) {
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
    return query(path_, lastRefusal_, [&](Store& s) -> std::optional<std::string> {
        Key* k = find(s.root(root), key);
        if (!k) return std::nullopt;
        for (const auto& [n, d] : k->values)
            if (sameName(n, name)) return d;
        return std::nullopt;
    });
}

std::optional<std::string> Registry::enumSubkey(Root root, const std::string& key,
                                                int index) const {
    return query(path_, lastRefusal_, [&](Store& s) -> std::optional<std::string> {
        Key* k = find(s.root(root), key);
        if (!k || index < 0 || index >= static_cast<int>(k->children.size())) return std::nullopt;
        return k->children[index]->name;
    });
}

HRESULT Registry::deleteKey(Root root, const std::string& key) {
    return update(path_, lastRefusal_, [&](Store& s) -> HRESULT {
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
    return update(path_, lastRefusal_, [&](Store& s) -> HRESULT {
        Key* k = find(s.root(root), key);
        if (!k) return E_FAIL;
        auto it = std::find_if(k->values.begin(), k->values.end(),
                               [&](const auto& v) { return sameName(v.first, name); });
        if (it == k->values.end()) return E_FAIL;
        k->values.erase(it);
        return S_OK;
    });
}

bool Registry::unreadable() const {
    std::lock_guard guard(cacheMutex());
    const Cached& entry = load(path_);
    noteRefusal(lastRefusal_, entry.result == LoadResult::Ok ? std::string() : entry.why);
    return entry.result != LoadResult::Ok;
}

std::string Registry::whyChangesAreRefused() {
    update(path_, lastRefusal_, [](Store&) { return com::S_FALSE; });
    return lastRefusal_;
}

std::optional<std::string> Registry::setAside(std::error_code& ec) {
    std::lock_guard guard(cacheMutex());
    lastRefusal_.clear();
    // Another user's store is not the user's to keep, under any name.
    if (refusedBeforeLocking(path_, lastRefusal_)) {
        ec = std::make_error_code(std::errc::permission_denied);
        return std::nullopt;
    }
    FileLock lock(path_);
    if (!lock.held()) {
        ec = lock.error();
        noteRefusal(lastRefusal_, lock.why());
        return std::nullopt;
    }
    const Cached& entry = load(path_);
    if (entry.result == LoadResult::Ok) return std::nullopt;
    if (entry.result == LoadResult::Refused) {
        lock.removeIfMade();
        ec = std::make_error_code(std::errc::permission_denied);
        noteRefusal(lastRefusal_, entry.why);
        return std::nullopt;
    }
    cache().erase(path_);
    const auto aside = renameAside(path_, ec);
    if (!aside)
        noteRefusal(lastRefusal_, "The registry file \"" + path_ +
                                      "\" could not be kept under a new name (" + ec.message() +
                                      ").");
    return aside;
}

}  // namespace kalv::reg
