// A file-backed stand-in for the system registry: keys holding named string values and
// subkeys, under two roots (the machine's classes root and the user's root). Every change is
// written to the file at once by writing a temporary file and renaming it; a file that cannot
// be read or parsed is reported (REGDB_E_READREGDB) and never overwritten.
//
// The parsed file is kept in memory for the whole process and read again only when the file
// has changed (another inode, size, modification or change time), so object creation does
// not parse the file every time and a registration by another process is still seen.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "kalv/platform/com.h"

namespace kalv::reg {

enum class Root { ClassesRoot, CurrentUser };

// Where the registry lives: $KALVENO_REGISTRY, else $XDG_CONFIG_HOME/kalveno/registry,
// else ~/.config/kalveno/registry (each of the two folders only when it is an absolute path).
std::string defaultRegistryPath();

// Key paths use "\\" between names, as in "CLSID\\{...}\\InprocServer32"; names compare
// without regard to ASCII letter case and keep the case they were created with.
class Registry {
  public:
    explicit Registry(std::string path = defaultRegistryPath());
    virtual ~Registry() = default;

    const std::string& path() const { return path_; }

    // Creates the key and every missing parent, or opens it where it exists.
    virtual com::HRESULT createKey(Root root, const std::string& key);
    virtual bool keyExists(Root root, const std::string& key) const;
    // The empty value name is the key's default value.
    virtual com::HRESULT setValue(Root root, const std::string& key, const std::string& name,
                                  const std::string& data);
    virtual std::optional<std::string> getValue(Root root, const std::string& key,
                                                const std::string& name = "") const;
    // The name of the subkey at the index (in creation order), if there is one.
    virtual std::optional<std::string> enumSubkey(Root root, const std::string& key,
                                                  int index) const;
    // Deletes a key that has no subkeys; fails (E_FAIL) when it has some or is absent.
    virtual com::HRESULT deleteKey(Root root, const std::string& key);
    virtual com::HRESULT deleteValue(Root root, const std::string& key, const std::string& name);
    // Whether the file exists but cannot be read or parsed, or is not read: a file that
    // neither the user nor root owns, or one reached through another user's link.
    bool unreadable() const;
    // Renames an unreadable file to the first free name of NAME.damaged, NAME.damaged-2, ...
    // (never over an existing file), so that the next change makes a new file. Answers the new
    // name; nothing when the file is readable or cannot be renamed (ec then says why). Another
    // user's file is left as it is (permission denied).
    std::optional<std::string> setAside(std::error_code& ec);

    // Why the last operation of this object failed or found the file unusable, in words that
    // name the file, what was found there (whose link, store or lock) and what to do; empty
    // when it did not.
    const std::string& lastRefusal() const { return lastRefusal_; }
    // Keeps why a library that this registry names was not loaded, for lastRefusal to say.
    void noteLibraryNotLoaded(std::string why) const { lastRefusal_ = std::move(why); }
    // Why a change of the registry would not be made now, as a change finds the store's folder,
    // its lock and the store, changing nothing (the folder and the lock file are made where
    // missing, as every change makes them, but no lock file beside a store the rule refuses):
    // for a caller whose change was made by another copy of this code (a library's
    // registration). Empty when a change would be made.
    std::string whyChangesAreRefused();

  private:
    std::string path_;
    mutable std::string lastRefusal_;
};

}  // namespace kalv::reg
