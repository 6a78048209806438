#include "src/Calvia/FW/mainview/MainViewUI.h"

#include "src/Calvia/FW/mainview/MainViewContainer.h"

namespace clientframework {

CMainViewUI::CMainViewUI(quarrin::CGroupManagerDeletage* delegate, QObject* parent)
    : QObject(parent)
{
    CMainViewContainer* container = CMainViewContainer::CreateInstance(parent);
    container->InitUi(delegate, parent);
}

QWidget* CMainViewUI::getWidget() const
{
    CMainViewContainer* container = CMainViewContainer::Instance();
    return container ? container->GetMainView() : nullptr;
}

} // namespace clientframework
