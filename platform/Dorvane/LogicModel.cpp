/*
 * Copies the group list into plain areas and elements once, in the constructor, and answers every
 * later query from that copy. Lookups by area id all go through find.
 */
#include "platform/Dorvane/LogicModel.h"

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Dorvane/GroupListCopy.h"

namespace Dorvane {

CLogicModel::CLogicModel(quarrin::CGroupManagerDeletage* groupManager, const LogicNodeParam& node,
    const StruResouceOfElementParam& resource)
    : m_pGroupManager(groupManager)
{
    protocol::QueryGroupCondition cond;
    cond.containElements = node.iContainElement != 0;
    cond.elementType = node.iElementType;
    cond.additionalFieldList = resource.vecAdditionalFields;
    const std::shared_ptr<const protocol::GroupListData> list = CGroupListCopy::Instance().read(cond);
    // Null leaves m_bLoaded false, which tells a failed read from a successful one that returned
    // no groups.
    if (!list)
        return;
    m_bLoaded = true;
    m_areas.reserve(list->groupList.size());
    for (const protocol::Group& group : list->groupList) {
        AreaEntry entry;
        entry.area.strGuid = group.guid;
        entry.area.strName = group.name;
        entry.elements.reserve(group.elementList.size());
        for (const protocol::Element& element : group.elementList) {
            // A case-sensitive substring test: "cam" keeps "webcam 2" but not "Cam 1". A group
            // whose elements all fail it still becomes an area, with an empty list.
            if (!node.strFilter.empty() && element.name.find(node.strFilter) == std::string::npos)
                continue;
            entry.elements.push_back({element.guid, element.name, element.resourceGuid, element.deviceGuid});
        }
        m_areas.push_back(std::move(entry));
    }
}

std::vector<LogicAreaModel> CLogicModel::GetAllAreaModels() const
{
    std::vector<LogicAreaModel> areas;
    for (const AreaEntry& entry : m_areas)
        areas.push_back({entry.area.strGuid});
    return areas;
}

// A linear scan; if two groups share an id, the first one wins.
const CLogicModel::AreaEntry* CLogicModel::find(const std::string& areaId) const
{
    for (const AreaEntry& entry : m_areas) {
        if (entry.area.strGuid == areaId)
            return &entry;
    }
    return nullptr;
}

// The pointer leads into m_areas, which does not change after construction, so it stays valid as
// long as the model does.
const LogicArea* CLogicModel::FindAreaByAreaID(const std::string& areaId) const
{
    const AreaEntry* entry = find(areaId);
    return entry ? &entry->area : nullptr;
}

std::vector<LogicElement> CLogicModel::GetAllElementsByAreaID(const std::string& areaId) const
{
    const AreaEntry* entry = find(areaId);
    return entry ? entry->elements : std::vector<LogicElement>();
}

} // namespace Dorvane
