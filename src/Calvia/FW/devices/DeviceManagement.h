#pragma once

// The device management page of the maintenance module: the device list
// above the LAN discovery pane in a vertical splitter, and the one sliding
// panel over a shade of the whole main window in which both show their
// dialogs and pages.

#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

class QGridLayout;
class QSplitter;

namespace Glimmet {
class CShadeFrame;
} // namespace Glimmet

namespace quarrin {
class CDeviceManagerDelegate;
} // namespace quarrin

namespace clientframework {

class CDeviceMgrFrame;
class COverlayFrame;
class TavoOnlineDevice;

class DeviceManagement final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceManagement)

public:
    DeviceManagement(std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate, QWidget* parent = nullptr);
    ~DeviceManagement() override;

    CDeviceMgrFrame* deviceFrameForTesting() const { return m_pDeviceFrame; }
    TavoOnlineDevice* onlineDeviceForTesting() const { return m_pOnlineDevice; }
    Glimmet::CShadeFrame* shadeForTesting() const;
    COverlayFrame* overlayForTesting() const;
    QWidget* overlayContentForTesting() const { return m_pOverlayContent; }

public slots:
    void showShade(QWidget* pWidget, QString strTitle);
    void hideShade();
    void resizeOverlayFrame();
    void OnShowOnlineDevice();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Follows the main window's alarm strip, which the window's layout may
    // place after this page was resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Both live on the main window, made on the first widget shown; the
    // pointers follow the main window's deletion of its children.
    QPointer<Glimmet::CShadeFrame> m_pShade;
    QPointer<COverlayFrame> m_pOverlay;
    QPointer<QWidget> m_pOverlayContent;
    // The panel shown closes with Esc and with a click beside it: a panel
    // that holds nothing typed (the pyrometer's storage).
    bool m_bCloseFromOutside = false;
    CDeviceMgrFrame* m_pDeviceFrame = nullptr;
    TavoOnlineDevice* m_pOnlineDevice = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QGridLayout* m_pLayout = nullptr;
};

} // namespace clientframework
