/*
 * Keeps the tab bar's pictures and text colour and passes them, apart from the background, to the
 * scene that the view shows. Each setter stores its value first, then writes it to the scene if
 * that is a CPanelTabScene. The orientation is read from the scene at each call, so it must be set
 * before the pictures that depend on it. A resize sets the scene rectangle to the new size.
 */
#include "src/Calvia/FW/shell/PanelTabView.h"

#include <QtGui/QResizeEvent>
#include <QtGui/QTransform>

#include "src/Calvia/FW/shell/PanelTabScene.h"

namespace clientframework {

namespace {

// Turns the picture a quarter clockwise, so 100x20 becomes 20x100.
QPixmap rotated(const QPixmap& pm, Qt::TransformationMode mode)
{
    return pm.transformed(QTransform().rotate(90), mode);
}

} // namespace

// The view does not own the scene; m_pScene is a plain pointer kept beside the base class's own.
CPanelTabView::CPanelTabView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent), m_pScene(scene)
{
    setAcceptDrops(true);
    // Moves are delivered even with no button held, which hover effects need.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CPanelTabScene* CPanelTabView::tabScene() const
{
    // Gives null for a null scene as well as for one of another type.
    return qobject_cast<CPanelTabScene*>(m_pScene);
}

bool CPanelTabView::isVertical() const
{
    const CPanelTabScene* s = tabScene();
    return s && s->orientation() == 1;
}

void CPanelTabView::setCloseIcon(const QPixmap& pm)
{
    m_pmClose = pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmClose = pm;
}

void CPanelTabView::setCloseHoverIcon(const QPixmap& pm)
{
    m_pmCloseHover = pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmCloseHover = pm;
}

void CPanelTabView::setBackground(const QPixmap& pm)
{
    m_pmBackground = isVertical() ? rotated(pm, Qt::FastTransformation) : pm;
    // A null picture leaves the earlier brush in place.
    if (!m_pmBackground.isNull())
        setBackgroundBrush(
            QBrush(m_pmBackground.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void CPanelTabView::setArrow(const QPixmap& pm)
{
    m_pmArrow = pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmArrow = pm;
}

void CPanelTabView::setSelArrowItem(const QPixmap& pm)
{
    m_pmSelArrowItem = pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmSelArrowItem = pm;
}

void CPanelTabView::setHoverArrowItem(const QPixmap& pm)
{
    m_pmHoverArrowItem = pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmHoverArrowItem = pm;
}

void CPanelTabView::setUnSelArrowItem(const QPixmap& pm)
{
    m_pmUnSelArrowItem = pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmUnSelArrowItem = pm;
}

void CPanelTabView::setSel(const QPixmap& pm)
{
    // Only the view's copy is turned; the scene gets pm as passed in.
    m_pmSel = isVertical() ? rotated(pm, Qt::SmoothTransformation) : pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmSel = pm;
}

void CPanelTabView::setUnSel(const QPixmap& pm)
{
    m_pmUnSel = isVertical() ? rotated(pm, Qt::SmoothTransformation) : pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmUnSel = pm;
}

void CPanelTabView::setTabLine(const QPixmap& pm)
{
    m_pmTabLine = isVertical() ? rotated(pm, Qt::FastTransformation) : pm;
    if (CPanelTabScene* s = tabScene())
        s->m_pmTabLine = pm;
}

void CPanelTabView::setTabTextColor(const QColor& color)
{
    m_colorTabText = color;
    if (CPanelTabScene* s = tabScene())
        s->m_colorTabText = color;
}

void CPanelTabView::resizeEvent(QResizeEvent* event)
{
    // Starting at 0,0 with the event's size keeps one scene unit per pixel: 300x24 gives a 300x24
    // scene.
    if (m_pScene)
        m_pScene->setSceneRect(0, 0, event->size().width(), event->size().height());
    QGraphicsView::resizeEvent(event);
}

} // namespace clientframework
