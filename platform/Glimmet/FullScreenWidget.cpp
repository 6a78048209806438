#include "platform/Glimmet/FullScreenWidget.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>

namespace Glimmet {

CFullScreenWidget::CFullScreenWidget(QWidget* parent)
    : QWidget(parent)
{
}

CFullScreenWidget::~CFullScreenWidget() = default;

void CFullScreenWidget::SetFullScreen(bool fullScreen)
{
    if (fullScreen == m_bFullScreen)
        return;
    if (fullScreen) {
        QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        m_pOldParent = parentWidget();
        m_oldGeometry = geometry();
        m_nLayoutIndex = -1;
        if (m_pOldParent && m_pOldParent->layout())
            m_nLayoutIndex = m_pOldParent->layout()->indexOf(this);
        setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
        if (screen)
            setGeometry(screen->geometry());
        showFullScreen();
        m_bFullScreen = true;
    } else {
        QWidget* parent = m_pOldParent.data();
        setParent(parent, Qt::Widget);
        if (parent && parent->layout()) {
            auto* box = qobject_cast<QBoxLayout*>(parent->layout());
            if (box && m_nLayoutIndex >= 0)
                box->insertWidget(m_nLayoutIndex, this);
            else
                parent->layout()->addWidget(this);
        } else {
            setGeometry(m_oldGeometry);
        }
        show();
        m_bFullScreen = false;
    }
    emit SignalFullScreenChanged(m_bFullScreen);
}

} // namespace Glimmet
