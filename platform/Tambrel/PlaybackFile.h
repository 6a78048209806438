#pragma once

#include <cstdint>
#include <ctime>

namespace Tambrel {

// The kinds of record file this library finds.
enum FileKind : int {
    kFileDVRContinuous = 1,
    kFileNASContinuous = 4,
    kFileNVRContinuous = 5,
};

// One record file of a camera found by a search: its time range (both ends
// inclusive, seconds since 1970), its size in bytes and an id unique within
// the process. Owned by the search object that found it.
class CPlaybackFile {
public:
    virtual ~CPlaybackFile() = default;
    virtual int GetFileKind() const = 0;
    std::time_t GetFileBegTime() const { return m_tBegin; }
    std::time_t GetFileEndTime() const { return m_tEnd; }
    std::uint64_t GetFileSize() const { return m_uSize; }
    unsigned long long GetFileID() const { return m_uId; }

protected:
    CPlaybackFile(std::time_t begin, std::time_t end, std::uint64_t size);

private:
    std::time_t m_tBegin;
    std::time_t m_tEnd;
    std::uint64_t m_uSize;
    unsigned long long m_uId;
};

// A continuous recording of a recorder, with the recorder's record type
// (0 scheduled, 1 motion, 2 alarm, ... 6 manual).
class CContinuousFile : public CPlaybackFile {
public:
    int m_iRecordType = 0;

protected:
    CContinuousFile(std::time_t begin, std::time_t end, std::uint64_t size, int recordType)
        : CPlaybackFile(begin, end, size)
        , m_iRecordType(recordType)
    {
    }
};

class CDVRContinuousFile final : public CContinuousFile {
public:
    CDVRContinuousFile(std::time_t begin, std::time_t end, std::uint64_t size, int recordType)
        : CContinuousFile(begin, end, size, recordType)
    {
    }
    int GetFileKind() const override { return kFileDVRContinuous; }
};

class CNASContinuousFile final : public CContinuousFile {
public:
    CNASContinuousFile(std::time_t begin, std::time_t end, std::uint64_t size, int recordType)
        : CContinuousFile(begin, end, size, recordType)
    {
    }
    int GetFileKind() const override { return kFileNASContinuous; }
};

class CNVRContinuousFile final : public CContinuousFile {
public:
    CNVRContinuousFile(std::time_t begin, std::time_t end, std::uint64_t size, int recordType)
        : CContinuousFile(begin, end, size, recordType)
    {
    }
    int GetFileKind() const override { return kFileNVRContinuous; }
};

} // namespace Tambrel
