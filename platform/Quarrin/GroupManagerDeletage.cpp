#include "platform/Quarrin/GroupManagerDeletage.h"

namespace quarrin {

// Filled in by the implementation.
class CGroupManagerDeletage::Core : public orvo7731::IGroupManager {
public:
    bool registerObserver(orvo7731::IGroupManagerObserver*) override { return false; }
    bool asyncUnregisterObserver(orvo7731::IGroupManagerObserver*) override { return false; }
    bool getAllGroups(std::vector<std::shared_ptr<orvo7731::IGroup>>& groups) override
    {
        groups.clear();
        return false;
    }
    std::shared_ptr<orvo7731::IGroup> getGroup(const std::string&) override { return nullptr; }
    std::shared_ptr<orvo7731::IElement> getElement(const std::string&) override { return nullptr; }
    std::vector<std::string> getRecentAlarms(const std::string&) override { return {}; }
};

void SetGroupSource(GroupSource) {}

CGroupManagerDeletage::CGroupManagerDeletage() : m_core(std::make_shared<Core>()) {}

CGroupManagerDeletage::~CGroupManagerDeletage() = default;

std::shared_ptr<orvo7731::IGroupManager> CGroupManagerDeletage::GetSharedManager() const { return m_core; }

void CGroupManagerDeletage::SetClock(Clock) {}

bool CGroupManagerDeletage::Reload() { return false; }

bool CGroupManagerDeletage::registerObserver(orvo7731::IGroupManagerObserver* observer)
{
    return m_core->registerObserver(observer);
}

bool CGroupManagerDeletage::asyncUnregisterObserver(orvo7731::IGroupManagerObserver* observer)
{
    return m_core->asyncUnregisterObserver(observer);
}

bool CGroupManagerDeletage::getAllGroups(std::vector<std::shared_ptr<orvo7731::IGroup>>& groups)
{
    return m_core->getAllGroups(groups);
}

std::shared_ptr<orvo7731::IGroup> CGroupManagerDeletage::getGroup(const std::string& guid)
{
    return m_core->getGroup(guid);
}

std::shared_ptr<orvo7731::IElement> CGroupManagerDeletage::getElement(const std::string& guid)
{
    return m_core->getElement(guid);
}

std::vector<std::string> CGroupManagerDeletage::getRecentAlarms(const std::string& elementGuid)
{
    return m_core->getRecentAlarms(elementGuid);
}

} // namespace quarrin
