#pragma once

// The groups of the service with their camera elements, as the pages that
// list resources by group read them: one area per group, in the service's
// order. The model reads the groups once, when it is made, from the client's
// copy of them while that copy is current (GroupListCopy.h), else from the
// service.

#include <string>
#include <vector>

namespace quarrin {
class CGroupManagerDeletage;
} // namespace quarrin

namespace Dorvane {

// How the model builds its nodes. The permission trees pass (0, 1, "", 0, 1, 0).
struct LogicNodeParam {
    int iShowOffline = 0;     // not read: every element is listed
    int iContainElement = 1;  // areas carry their elements
    std::string strFilter;    // only elements whose name contains it (empty: all)
    int iShowDevice = 0;      // device nodes between area and element (not built)
    int iElementType = 1;     // the element type asked for: 1 cameras
    int iShowEmptyArea = 0;   // not read: every group is an area
    // The item model only (CEncodeLogicModel): with iContainElement 0, every
    // group row gets one child, the node that stands for its encoding
    // channels (node kind 3).
    int iShowChannelNode = 0;
};

// Which extra element fields the model asks for; none by default.
struct StruResouceOfElementParam {
    std::vector<std::string> vecAdditionalFields;
};

// One area (group) of the model.
struct LogicAreaModel {
    std::string strAreaID;
};

struct LogicArea {
    std::string strGuid;
    std::string strName;
};

struct LogicElement {
    std::string strGuid;
    std::string strName;
    std::string strResourceGuid;
    std::string strDeviceGuid;
};

class CLogicModel final {
public:
    // `groupManager` is not owned and may be null. A failed request leaves
    // the model without areas.
    CLogicModel(quarrin::CGroupManagerDeletage* groupManager, const LogicNodeParam& node,
        const StruResouceOfElementParam& resource = StruResouceOfElementParam());
    CLogicModel(const CLogicModel&) = delete;
    CLogicModel& operator=(const CLogicModel&) = delete;

    bool IsLoaded() const { return m_bLoaded; }
    std::vector<LogicAreaModel> GetAllAreaModels() const;
    static std::string GetAreaID(const LogicAreaModel& area) { return area.strAreaID; }
    // The area of that id, or null.
    const LogicArea* FindAreaByAreaID(const std::string& areaId) const;
    // The elements of the area in the service's order; empty for an unknown id.
    std::vector<LogicElement> GetAllElementsByAreaID(const std::string& areaId) const;

private:
    struct AreaEntry {
        LogicArea area;
        std::vector<LogicElement> elements;
    };
    const AreaEntry* find(const std::string& areaId) const;

    quarrin::CGroupManagerDeletage* m_pGroupManager = nullptr;
    std::vector<AreaEntry> m_areas;
    bool m_bLoaded = false;
};

} // namespace Dorvane
