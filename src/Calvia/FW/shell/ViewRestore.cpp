/*
 * Replays the saved window records onto a window interface: first the tabs, then position and
 * size. Without a loaded file it only sizes and centres a default window. The size is applied in
 * one of three ways, depending on the saved full-screen flag and on whether the saved screen is
 * large enough.
 */
#include "src/Calvia/FW/shell/ViewRestore.h"

#include "src/Calvia/FW/shell/ClientRestoreManager.h"

namespace clientframework {

void restoreViews(CClientRestoreManager& manager, IViewRestoreWindow& window)
{
    if (!manager.isLoaded()) {
        window.requestShowSize(kDefaultWindowWidth, kDefaultWindowHeight);
        const QRect screen = window.windowScreenGeometry();
        // On a 1920 x 1080 screen this gives x = (1920 - 1280) / 2 = 320 and y = (1080 - 800) / 2
        // = 140.
        window.moveWindow(QPoint((screen.width() - kDefaultWindowWidth) / 2,
                                 (screen.height() - kDefaultWindowHeight) / 2));
        return;
    }
    for (int i = 0; i < manager.recordCount(); ++i) {
        const CClientReaderProperty* r = manager.record(i);
        if (!r || r->m_iWindowType != 0)
            continue;
        if (!r->m_listFrames.isEmpty()) {
            // Each opened frame becomes the first tab: last to first gives
            // the saved order.
            for (int f = r->m_listFrames.size() - 1; f >= 0; --f) {
                const auto& frame = r->m_listFrames.at(f);
                window.openFrame(frame.first, frame.second);
                if (frame.first == QLatin1String("AlarmMainApplication"))
                    window.hideAlarmDock();
            }
            // The tab is chosen after all frames are open, since each opening changes the tab
            // order. If registration is needed, the home panel takes the place of the saved tab.
            if (window.needRegister())
                window.showHomePanel();
            else
                window.selectTab(r->m_iCurrentIndex);
        }
        const QPoint at(r->m_iX, r->m_iY);
        const QList<QRect> screens = window.screenGeometries();
        if (r->m_bFullScreen) {
            window.moveWindow(at);
            window.setWindowFixedSize(QSize(kDefaultWindowWidth, kDefaultWindowHeight));
            // The fixed default size set before is replaced by this request to maximise.
            window.requestShowSize(-1, -1);
        } else if (r->m_iScreen >= 0 && r->m_iScreen < screens.size() &&
                   (screens.at(r->m_iScreen).width() < kLeastScreenWidth ||
                    screens.at(r->m_iScreen).height() < kLeastScreenHeight)) {
            // A 1366 x 768 screen ends here: its width is enough, but 768 is below 799, so the
            // window is maximised. A screen number outside the list skips this test and goes to
            // the saved size.
            window.moveWindow(at);
            window.requestShowSize(-1, -1);
        } else {
            window.requestShowSize(r->m_iWidth, r->m_iHeight);
            window.moveWindow(at);
            window.showWindow();
            // One pixel more and then the saved size makes two real size changes, as setting the
            // size the window already has would cause no resize.
            window.setWindowFixedSize(QSize(r->m_iWidth + 1, r->m_iHeight + 1));
            window.setWindowFixedSize(QSize(r->m_iWidth, r->m_iHeight));
        }
    }
}

} // namespace clientframework
