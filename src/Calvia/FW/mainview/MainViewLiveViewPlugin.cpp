/*
 * Looks up a GUID in the group model and narrows the element found there step by step to a camera,
 * giving up with null at the first test that fails.
 */
#include "src/Calvia/FW/mainview/MainViewLiveViewPlugin.h"

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/orvo7731/ICamera.h"

namespace clientframework {

CMainViewLiveViewPlugin::CMainViewLiveViewPlugin(Dorvane::CEncodeLogicModel* groupModel)
    : m_pGroupModel(groupModel)
{
}

orvo7731::ICamera* CMainViewLiveViewPlugin::GetCamera(const std::string& guid)
{
    if (guid.empty() || !m_pGroupModel)
        return nullptr;
    orvo7731::IElement* element = m_pGroupModel->FindElementByElementID(guid);
    if (!element || element->GetElementType() != orvo7731::IElement::ELEMENT_TYPE_CAMERA)
        return nullptr;
    // The cast can fail in spite of the type value, so its result is tested before GetID is
    // called.
    auto* camera = dynamic_cast<orvo7731::ICamera*>(element);
    if (!camera || camera->GetID().empty())
        return nullptr;
    return camera;
}

} // namespace clientframework
