/*
 * Creates the validity flag on first demand and drops it on invalidation, under the owner's mutex.
 */
#include "platform/Base/WeakReference.h"

namespace Base {
namespace details {

CWeakReference CWeakReferenceOwner::GetRef() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_flag) {
        m_flag = std::make_shared<CWeakReference::CFlag>();
    }
    return CWeakReference(m_flag);
}

bool CWeakReferenceOwner::HasRefs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The owner's own pointer counts as one, so only a count above 1 means references.
    return m_flag && m_flag.use_count() > 1;
}

void CWeakReferenceOwner::Invalidate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_flag) {
        m_flag->Invalidate();
        m_flag.reset();
    }
}

} // namespace details
} // namespace Base
