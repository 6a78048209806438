#pragma once

namespace clientframework {

class CLocalFile;

// Holds the process's one CLocalFile: made with the holder on first use and
// deleted with it when the program exits.
class CLocalFileHolder final {
public:
    // Safe from several threads at once: the holder is made once.
    static CLocalFileHolder& getInstance();
    // Never null.
    CLocalFile* getLocalFile() const { return m_localFile; }

    CLocalFileHolder(const CLocalFileHolder&) = delete;
    CLocalFileHolder& operator=(const CLocalFileHolder&) = delete;
    ~CLocalFileHolder();

private:
    CLocalFileHolder();
    CLocalFile* m_localFile = nullptr;
};

} // namespace clientframework
