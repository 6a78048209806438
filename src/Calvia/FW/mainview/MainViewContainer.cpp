#include "src/Calvia/FW/mainview/MainViewContainer.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "platform/Quarrin/GroupManagerDeletage.h"

namespace clientframework {

CMainViewContainer::CMainViewContainer(QObject* parent)
    : QObject(parent)
{
}

CMainViewContainer::~CMainViewContainer() = default;

void CMainViewContainer::InitUi(quarrin::CGroupManagerDeletage* delegate, QObject* parent)
{
    std::unique_ptr<quarrin::CGroupManagerDeletage> owned(delegate);
    if (m_pPage)
        return;
    auto* page = new QWidget(qobject_cast<QWidget*>(parent));
    page->setObjectName(QStringLiteral("MainView"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("MainView"), page));
    m_pPage = page;
}

void CMainViewContainer::UnInit() { }

void CMainViewContainer::ReleasePlayWindow(CStreamPlayWindow* tile)
{
    for (CStreamPlayWindow*& slot : m_playWindows)
        if (slot == tile)
            slot = nullptr;
}

CMainViewGroupModel* CMainViewContainer::GetGroupModel() const
{
    return nullptr;
}

CStreamPlayWindow* CMainViewContainer::GetPlayWindow(int index) const
{
    return index >= 0 && index < kPlayWindowCount ? m_playWindows[static_cast<size_t>(index)] : nullptr;
}

} // namespace clientframework
