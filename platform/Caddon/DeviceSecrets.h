#pragma once

// Device passwords at rest: CAES text under a per-install 16-byte key with a
// fresh random IV per stored password. The key lives in a 0600 file of the
// service's component folder, made on first start; it is never logged.

#include <memory>
#include <string>

namespace caddon {

class CDeviceSecrets final {
public:
    CDeviceSecrets();
    ~CDeviceSecrets();

    // Reads the key file, or makes it (16 CSPRNG bytes, mode 0600, written
    // through a temporary file and a rename) when it does not exist. False
    // (logged without the key) when the file cannot be read or made, or holds
    // anything but 16 bytes.
    bool Open(const std::string& keyFilePath);
    bool IsOpen() const;

    // The CAES text of `plain` and the fresh IV it was made with; false when
    // no key is held or the cipher fails (both outputs emptied).
    bool Seal(const std::string& plain, std::string& cipherText, std::string& iv) const;
    // The inverse; false when the text does not decipher under the key and IV.
    bool Open(const std::string& cipherText, const std::string& iv, std::string& plain) const;

    // The key file's name in the component folder.
    static const char* FileName();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace caddon
