#include "group_record.h"

#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <sstream>
#include <string_view>

#include "kalv/platform/write_target.h"

namespace kalv::paths {

namespace {

// A walk of the database has one position for the whole process.
std::mutex walking;

template <typename Item>
void addOnce(std::vector<Item>& items, const Item& item) {
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// The names of a comma-separated list, each once.
void addListed(std::vector<std::string>& names, std::string_view list) {
    for (std::size_t at = 0; at < list.size();) {
        std::size_t end = list.find(',', at);
        if (end == std::string_view::npos) end = list.size();
        if (end > at) addOnce(names, std::string(list.substr(at, end - at)));
        at = end + 1;
    }
}

// An entry of the group's number: its name and its list of members.
void addEntry(GroupRecord& record, const struct group& entry) {
    record.known = true;
    addOnce(record.names, std::string(entry.gr_name));
    for (char** member = entry.gr_mem; *member; ++member)
        addOnce(record.members, std::string(*member));
}

// Calls `look` with a buffer that grows until the entry fits; whether it ended without error.
template <typename Look>
bool lookedUp(std::vector<char>& buffer, Look look) {
    for (buffer.resize(16384);; buffer.resize(buffer.size() * 2)) {
        const int error = look(buffer.data(), buffer.size());
        if (error != ERANGE || buffer.size() > (std::size_t(1) << 24)) return error == 0;
    }
}

// The entry the database gives for the number or the name, as one look-up finds it: a walk does
// not show the groups of a source that cannot be listed.
void addLookedUp(GroupRecord& record, gid_t group, const char* name) {
    std::vector<char> buffer;
    struct group entry {};
    struct group* found = nullptr;
    if (!lookedUp(buffer,
                  [&](char* at, std::size_t size) {
                      return name ? ::getgrnam_r(name, &entry, at, size, &found)
                                  : ::getgrgid_r(group, &entry, at, size, &found);
                  }) ||
        !found)
        return;
    if (found->gr_gid != group) {
        record.shared = true;
        return;
    }
    addEntry(record, *found);
}

// The group shadow file's members and administrators of the named groups, where it can be read.
void addShadowListed(GroupRecord& record) {
    // Read through the walk, as every file the system reads by itself.
    const auto text = ReadRegularFile("/etc/gshadow");
    if (!text) return;
    std::istringstream shadow(*text);
    for (std::string line; std::getline(shadow, line);) {
        // name:password:administrators:members
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ':');) fields.push_back(field);
        if (fields.empty() ||
            std::find(record.names.begin(), record.names.end(), fields[0]) == record.names.end())
            continue;
        for (std::size_t at = 2; at < fields.size() && at < 4; ++at)
            addListed(record.shadowListed, fields[at]);
    }
}

// The user the database gives for the name, or for the number where no name is given.
std::optional<UserEntry> userLookedUp(uid_t user, const char* name) {
    std::vector<char> buffer;
    passwd entry{};
    passwd* found = nullptr;
    if (!lookedUp(buffer,
                  [&](char* at, std::size_t size) {
                      return name ? ::getpwnam_r(name, &entry, at, size, &found)
                                  : ::getpwuid_r(user, &entry, at, size, &found);
                  }) ||
        !found)
        return std::nullopt;
    return UserEntry{found->pw_uid, found->pw_name, found->pw_gid};
}

}  // namespace

GroupRecord RecordOfGroup(gid_t group) {
    GroupRecord record;
    std::vector<std::string> otherNumbers;  // the names of the entries of other numbers
    {
        const std::lock_guard lock(walking);
        ::setgrent();
        while (const struct group* entry = ::getgrent()) {
            if (entry->gr_gid != group) {
                otherNumbers.emplace_back(entry->gr_name);
                continue;
            }
            addEntry(record, *entry);
        }
        ::endgrent();
        ::setpwent();
        while (const passwd* user = ::getpwent())
            if (user->pw_gid == group) addOnce(record.ownUsers, user->pw_uid);
        ::endpwent();
    }
    addLookedUp(record, group, nullptr);
    for (std::size_t at = 0; at < record.names.size(); ++at)
        addLookedUp(record, group, std::string(record.names[at]).c_str());
    record.shared =
        record.shared || record.names.size() > 1 ||
        std::any_of(otherNumbers.begin(), otherNumbers.end(), [&](const std::string& name) {
            return std::find(record.names.begin(), record.names.end(), name) != record.names.end();
        });
    addShadowListed(record);
    return record;
}

std::optional<UserEntry> UserOf(uid_t user) { return userLookedUp(user, nullptr); }

std::optional<uid_t> UserNamed(const char* name) {
    const std::optional<UserEntry> found = userLookedUp(0, name);
    return found ? std::optional(found->id) : std::nullopt;
}

namespace {

// The sources whose every user and group a walk of the database (getpwent, getgrent) returns:
// files, compat and db are files on this machine; systemd lists the users it makes and those of
// its user records; NIS hands its maps out whole, and compat's "+" entries are NIS's unless
// passwd_compat or group_compat names other sources. sss and winbind list nothing unless
// enumeration was turned on for the domain, which is off by default and cannot be seen from
// here; ldap lists what the server lets one search, often a part of it; any other source may do
// either, so it is taken not to list.
constexpr std::string_view kListing[] = {"files", "compat", "db", "systemd", "nis"};

// The lines of the file that name where users and groups come from.
constexpr std::string_view kUserDatabases[] = {"passwd", "group", "passwd_compat", "group_compat"};

bool listsAll(std::string_view sources) {
    bool inAction = false;  // within "[NOTFOUND=return]" and the like, which names no source
    std::istringstream words{std::string(sources)};
    for (std::string word; words >> word;) {
        std::string_view rest = word;
        while (!rest.empty()) {
            if (inAction) {
                const std::size_t end = rest.find(']');
                if (end == std::string_view::npos) break;
                inAction = false;
                rest.remove_prefix(end + 1);
                continue;
            }
            const std::size_t action = rest.find('[');
            const std::string_view source = rest.substr(0, action);
            if (!source.empty() &&
                std::find(std::begin(kListing), std::end(kListing), source) == std::end(kListing))
                return false;
            if (action == std::string_view::npos) break;
            inAction = true;
            rest.remove_prefix(action + 1);
        }
    }
    return true;
}

}  // namespace

bool UserDatabaseListable() {
    constexpr const char* kPath = "/etc/nsswitch.conf";
    const auto text = ReadRegularFile(kPath);
    if (!text) {
        // Without the file, the C library reads users and groups from files; a file it may not
        // read leaves the sources untold.
        struct stat st {};
        return ::stat(kPath, &st) != 0 && errno == ENOENT;
    }
    std::istringstream conf(*text);
    for (std::string line; std::getline(conf, line);) {
        const std::string_view text = std::string_view(line).substr(0, line.find('#'));
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view key = text.substr(0, colon);
        while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
        const bool ofUsers = std::any_of(
            std::begin(kUserDatabases), std::end(kUserDatabases), [&](std::string_view d) {
                return d.size() == key.size() && ::strncasecmp(d.data(), key.data(), d.size()) == 0;
            });
        if (ofUsers && !listsAll(text.substr(colon + 1))) return false;
    }
    return true;
}

}  // namespace kalv::paths
