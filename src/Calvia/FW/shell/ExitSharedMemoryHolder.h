#pragma once

// The mark that the client runs past its start-up: a 64-byte named shared
// memory segment that exists from the end of the GUI initialisation until
// the first step of the clean-up. Nothing reads or writes its contents.

#include <QtCore/QPointer>
#include <QtCore/QString>

class QSharedMemory;

class CExitSharedMemoryHolder final {
public:
    static constexpr int kSegmentSize = 64;
    static const char* const kKey;

    // `key` other than the product's own serves tests only.
    explicit CExitSharedMemoryHolder(const QString& key = QString::fromLatin1(kKey)) : m_key(key) {}
    ~CExitSharedMemoryHolder() { release(); }
    CExitSharedMemoryHolder(const CExitSharedMemoryHolder&) = delete;
    CExitSharedMemoryHolder& operator=(const CExitSharedMemoryHolder&) = delete;

    // Creates the segment once; a second call does nothing. When the segment
    // cannot be created (another running client holds it) the critical line
    // "Failed to create ExitSharedMemory." is logged and the object is kept,
    // so the start goes on.
    void create();
    // Detaches and forgets the segment; nothing without one.
    void release();

    bool holdsSegmentForTesting() const;

private:
    QString m_key;
    QPointer<QSharedMemory> m_pSharedMemory;
};
