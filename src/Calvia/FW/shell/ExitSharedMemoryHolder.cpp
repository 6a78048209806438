#include "src/Calvia/FW/shell/ExitSharedMemoryHolder.h"

#include <QtCore/QDebug>
#include <QtCore/QSharedMemory>

const char* const CExitSharedMemoryHolder::kKey = "ipc_Varnok_Atelon_exitsm_EFDF5567-77DC-4B9A-8FBD-F4EB6133AA9D";

void CExitSharedMemoryHolder::create()
{
    if (m_pSharedMemory)
        return;
    auto* memory = new QSharedMemory(m_key);
    m_pSharedMemory = memory;
    // A System V segment outlives a client that was killed, and would make
    // every later start fail to create it. Attaching and detaching again
    // removes such an orphan (the last detach destroys it); a segment that a
    // running client still holds survives this and the create below fails.
    if (memory->attach(QSharedMemory::ReadOnly))
        memory->detach();
    if (!memory->create(kSegmentSize, QSharedMemory::ReadWrite))
        qCritical().noquote() << "Failed to create ExitSharedMemory.";
}

void CExitSharedMemoryHolder::release()
{
    if (!m_pSharedMemory)
        return;
    delete m_pSharedMemory.data();
    m_pSharedMemory.clear();
}

bool CExitSharedMemoryHolder::holdsSegmentForTesting() const
{
    return m_pSharedMemory && m_pSharedMemory->isAttached();
}
