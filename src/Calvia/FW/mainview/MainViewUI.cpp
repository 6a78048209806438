/*
 * Looks the container up through Instance() on each call and keeps no pointer to it, so the
 * constructor reuses a container that already exists, while the destructor and the page getter do
 * nothing once it is gone.
 */
#include "src/Calvia/FW/mainview/MainViewUI.h"

#include "src/Calvia/FW/mainview/MainViewContainer.h"

namespace clientframework {

CMainViewUI::CMainViewUI(quarrin::CGroupManagerDeletage* delegate, QObject* parent)
    : QObject(parent)
{
    CMainViewContainer* container = CMainViewContainer::Instance();
    if (!container)
        container = CMainViewContainer::CreateInstance(parent);
    container->InitUi(delegate, parent);
}

CMainViewUI::~CMainViewUI()
{
    if (CMainViewContainer* container = CMainViewContainer::Instance())
        container->UnInit();
}

QWidget* CMainViewUI::getPageWidget() const
{
    CMainViewContainer* container = CMainViewContainer::Instance();
    return container ? container->GetMainView() : nullptr;
}

} // namespace clientframework
