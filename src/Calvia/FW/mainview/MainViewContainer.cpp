#include "src/Calvia/FW/mainview/MainViewContainer.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "platform/Quarrin/GroupManagerDeletage.h"

namespace clientframework {

CMainViewContainer::CMainViewContainer(QObject* parent) : QObject(parent) {}

CMainViewContainer::~CMainViewContainer() = default;

void CMainViewContainer::initPage(quarrin::CGroupManagerDeletage* delegate, QObject* parent)
{
    std::unique_ptr<quarrin::CGroupManagerDeletage> owned(delegate);
    if (m_pPage)
        return;
    m_pDelegate = std::move(owned);
    auto* page = new QWidget(qobject_cast<QWidget*>(parent));
    page->setObjectName(QStringLiteral("MainView"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("MainView"), page));
    m_pPage = page;
}

} // namespace clientframework
