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
    // Whether the file exists but cannot be read or parsed.
    bool unreadable() const;
    // Renames an unreadable file to the first free name of NAME.damaged, NAME.damaged-2, ...
    // (never over an existing file), so that the next change makes a new file. Answers the new
    // name; nothing when the file is readable or cannot be renamed (ec then says why).
    std::optional<std::string> setAside(std::error_code& ec);

  private:
    std::string path_;
};

}  // namespace kalv::reg
