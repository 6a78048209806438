#include "src/Calvia/FW/controlpanel/GuideManager.h"

namespace clientframework {

namespace {

constexpr Qt::WindowFlags kGuideFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

void CGuideManager::init(QWidget* mainWindow)
{
    m_pMainWindow = mainWindow;
    registerGuide(kGuideTempSave);
    registerGuide(kGuidePictureSave);
}

void CGuideManager::registerGuide(int id)
{
    if (m_guides.contains(id) && m_guides.value(id))
        return;
    auto* guide = new QFrame(m_pMainWindow);
    guide->setWindowFlags(guide->windowFlags() | kGuideFlags);
    guide->setObjectName(QStringLiteral("Guide%1").arg(id));
    if (!m_guides.contains(id))
        m_order.append(id);
    m_guides.insert(id, guide);
}

void CGuideManager::attach(QWidget* guide) const
{
    // Setting a parent drops the window flags: they are set again.
    guide->setParent(nullptr);
    guide->setParent(m_pMainWindow);
    guide->setWindowFlags(guide->windowFlags() | kGuideFlags);
}

void CGuideManager::showGuide(int id)
{
    if (m_active.contains(id) || !m_guides.value(id))
        return;
    // The guides' conditions (the system configuration's options and the
    // operator's dismissals) are not built yet: none holds.
}

void CGuideManager::showGuides()
{
    for (int id : m_order)
        showGuide(id);
}

void CGuideManager::setGuidesVisible(bool visible)
{
    if (visible)
        showActiveGuides();
    else
        hideGuides();
}

void CGuideManager::hideGuides()
{
    for (const QPointer<QFrame>& guide : m_guides) {
        if (guide)
            guide->hide();
    }
}

void CGuideManager::showActiveGuides()
{
    for (int id : m_active) {
        if (QFrame* guide = m_guides.value(id))
            guide->show();
    }
}

void CGuideManager::reattachGuides()
{
    for (int id : m_active) {
        if (QFrame* guide = m_guides.value(id))
            attach(guide);
    }
    showActiveGuides();
}

} // namespace clientframework
