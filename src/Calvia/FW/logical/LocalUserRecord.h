#pragma once

#include <string>

namespace clientframework {

// The one row of the local table User: the last log-in on this machine,
// kept for the automatic log-in and bound to the machine signature.
// In memory the name and the password digest are plain; in the table both
// are enciphered with this installation's own key (the file "LoginKey" in
// the user-data component folder, 16 random bytes, owner-only, made on the
// first save). The signature is HD_Obeltine's.
struct LocalUserRecord final {
    std::string GUID;
    std::string Name;
    std::string Password; // the digest the log-in was made with
    std::string HDSign;

    bool operator==(const LocalUserRecord& o) const;
    bool operator!=(const LocalUserRecord& o) const { return !(*this == o); }

    // Replaces the saved log-in by this one, stamped with this machine's
    // signature, in one transaction. Without a signature, or when the name
    // or the digest cannot be enciphered, the saved log-in is removed and
    // nothing is stored.
    static void save(const std::string& name, const std::string& passwordDigest, const std::string& guid);
    // True only when a row was read, it decodes, and it carries this
    // machine's signature. A row of another machine is deleted and the
    // record emptied. Without a signature of this machine nothing is
    // accepted (the row stays for a later start that can read it).
    static bool load(LocalUserRecord& record);
    // Enciphers the name and the digest and adds the record as a row.
    static void insert(const LocalUserRecord& record);
    static void clear();
    // This machine's signature; empty when it cannot be read.
    static std::string currentHDSign();
};

} // namespace clientframework
