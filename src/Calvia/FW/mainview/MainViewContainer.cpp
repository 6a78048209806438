#include "src/Calvia/FW/mainview/MainViewContainer.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace clientframework {

CMainViewContainer::CMainViewContainer(QObject* parent) : QObject(parent) {}

void CMainViewContainer::initPage(quarrin::CGroupManagerDeletage*, QObject* parent)
{
    if (m_pPage)
        return;
    auto* page = new QWidget(qobject_cast<QWidget*>(parent));
    page->setObjectName(QStringLiteral("MainView"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("MainView"), page));
    m_pPage = page;
}

} // namespace clientframework
