/*
 * Brings the GUI managers up in a fixed order and takes them down through one shared clean-up
 * list. Init adds a manager's entry right after starting it, and UnInit, called directly or by the
 * destructor, runs the list. The m_bInit flag keeps a repeated call of either from doing the work
 * twice.
 */
#include "src/Calvia/FW/shell/InitGuiObject.h"

#include "Common/CommonMethod/UnInitFunManager.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/ControlPanelManager.h"
#include "src/Calvia/FW/shell/IClientControlPanelAPI.h"
#include "src/Calvia/FW/shell/LayoutManager.h"
#include "src/Calvia/FW/shell/ViewElementManager.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"

namespace clientframework {

namespace {

// The clean-up entries: plain functions, since the list takes function
// pointers; each reaches its manager through the process-wide instance.
void deleteControlPanelManager()
{
    Glimmet::CObjectSingleton<CControlPanelManager>::DeleteInstance();
}

void unInitLayoutManager()
{
    CLayoutManager::Instance()->unInit();
}

void unInitViewStore()
{
    CViewStoregeManager::Instance()->unInit();
}

void unInitViewElements()
{
    CViewElementManager::Instance()->unInit();
}

} // namespace

comm_method::CUnInitFunManager& CInitGuiObject::guiCleanUpList()
{
    // Made on first use and shared by all instances, so UnInit on one object also runs entries
    // added by another.
    static comm_method::CUnInitFunManager list;
    return list;
}

CInitGuiObject::CInitGuiObject(QObject* parent) : QObject(parent) {}

CInitGuiObject::~CInitGuiObject()
{
    if (m_bInit)
        UnInit();
}

bool CInitGuiObject::Init()
{
    if (m_bInit)
        return true;
    // Set before the steps below, so a call of Init made from within one of them returns at once.
    m_bInit = true;

    CComponentManager::Instance()->init();

    CControlPanelManager* panels = Glimmet::CObjectSingleton<CControlPanelManager>::CreateInstance(nullptr);
    guiCleanUpList().addUnInitFun(&deleteControlPanelManager);

    Glimmet::CObjectSingleton<MainViewMuiltToTempSearchWidget>::CreateInstance();

    CLayoutManager::Instance()->loadLayoutPlugin();
    guiCleanUpList().addUnInitFun(&unInitLayoutManager);

    CViewStoregeManager::Instance()->init();
    guiCleanUpList().addUnInitFun(&unInitViewStore);

    CViewElementManager::Instance()->init();
    guiCleanUpList().addUnInitFun(&unInitViewElements);

    CViewStoregeManager::Instance()->notifyGuiInitialized();

    // Asked for only after loadLayoutPlugin, so that a control panel supplied by a plug-in gets
    // the manager; before that call the built-in one would be returned.
    if (IClientControlPanelAPI* api = CLayoutManager::Instance()->getControlPanelAPI())
        api->setControlPanelManager(panels ? static_cast<IControlPanelManager*>(panels) : nullptr);
    return m_bInit;
}

bool CInitGuiObject::UnInit()
{
    if (m_bInit) {
        // Newest first means the view elements go before the view store, then the layout manager,
        // and the control-panel manager is deleted last.
        guiCleanUpList().UnintAll();
        m_bInit = false;
    }
    return true;
}

} // namespace clientframework
