/*
 * Looks a camera up by id in an encode group model that each instance creates for itself and
 * deletes; GetCamera, the override, only forwards to getCamera.
 */
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"

#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/resources/CheckedEncodeGroupModel.h"

namespace clientframework {

CPublicLiveViewPlugin::CPublicLiveViewPlugin()
    : m_pEncodeGroupModel(new CCheckedEncodeGroupModel(nullptr))
{
}

CPublicLiveViewPlugin::~CPublicLiveViewPlugin() { delete m_pEncodeGroupModel; }

orvo7731::ICamera* CPublicLiveViewPlugin::getCamera(const std::string& id)
{
    // An empty id gives null without asking the model.
    if (id.empty())
        return nullptr;
    return dynamic_cast<orvo7731::ICamera*>(m_pEncodeGroupModel->FindElementByElementID(id));
}

orvo7731::ICamera* CPublicLiveViewPlugin::GetCamera(const std::string& guid) { return getCamera(guid); }

} // namespace clientframework
