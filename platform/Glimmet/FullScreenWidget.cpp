/*
 * Moves a widget out of its parent into a frameless full-screen window and back again. Entering
 * records the parent, the geometry, the slot, the splitter sizes and the widget's own style sheet;
 * leaving uses that record, so it has to be taken before the widget is reparented.
 */
#include "platform/Glimmet/FullScreenWidget.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>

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
        if (auto* splitter = qobject_cast<QSplitter*>(m_pOldParent.data())) {
            m_nLayoutIndex = splitter->indexOf(this);
            m_splitterSizes = splitter->sizes();
        }
        else if (m_pOldParent && m_pOldParent->layout())
            m_nLayoutIndex = m_pOldParent->layout()->indexOf(this);
        // A window of its own loses its ancestors' style sheets: it takes
        // them along while it fills the screen.
        m_ownStyleSheet = styleSheet();
        // Outer ancestors come first and the widget's own sheet last, so that at equal specificity
        // the nearer rule wins, as it does in the widget tree.
        QString inherited;
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            inherited.prepend(w->styleSheet() + QLatin1Char('\n'));
        setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
        if (!inherited.trimmed().isEmpty())
            setStyleSheet(inherited + m_ownStyleSheet);
        if (screen)
            setGeometry(screen->geometry());
        showFullScreen();
        m_bFullScreen = true;
    } else {
        // The pointer is null when the old parent was destroyed in the meantime; the widget then
        // comes back as a window without a parent.
        QWidget* parent = m_pOldParent.data();
        setStyleSheet(m_ownStyleSheet);
        setParent(parent, Qt::Widget);
        // A splitter keeps its widgets without a layout: back into its slot.
        if (auto* splitter = qobject_cast<QSplitter*>(parent)) {
            splitter->insertWidget(qMax(0, m_nLayoutIndex), this);
            show();
            // The recorded sizes fit only if the splitter has as many parts as before; with a part
            // added or removed, its present distribution stays.
            if (m_splitterSizes.size() == splitter->count())
                splitter->setSizes(m_splitterSizes);
        } else if (parent && parent->layout()) {
            auto* box = qobject_cast<QBoxLayout*>(parent->layout());
            // Only a box layout can insert at an index. Other layouts, a grid for example, get the
            // widget through their general addWidget.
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
