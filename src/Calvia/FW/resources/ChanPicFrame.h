#pragma once

// The picture that the service keeps for one channel of a device, scaled to
// the frame, or a "no picture" page when there is none or the user may not
// see the camera's picture. The camera modification page embeds it, hands it
// the channel, repaints it with itself and has it take a new picture.

#include <string>

#include <QtWidgets/QFrame>

namespace Ui {
class CChanPicFrame;
}

namespace clientframework {

class CChanPicFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CChanPicFrame)

public:
    explicit CChanPicFrame(QWidget* parent = nullptr);
    ~CChanPicFrame() override;

    // Forgets the previous channel and its picture, reads the stored picture
    // of this one and shows it. The camera id is the element the picture
    // permission is checked on.
    void setChannel(const std::string& channel, const std::string& deviceGuid, const std::string& cameraId);
    // Has the service take a new picture of the channel and shows it.
    void refreshPicture();
    // Shows the held picture scaled to the frame's current size, or the
    // "no picture" page.
    void showPicture();
    // The name the camera editor calls.
    void updatePicture() { showPicture(); }

    const std::string& pictureForTesting() const { return m_strPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fetch(bool capture);

    Ui::CChanPicFrame* m_pUi;
    std::string m_strChannel;
    std::string m_strDeviceGuid;
    std::string m_strCameraId;
    std::string m_strPicture; // the bytes of the last picture; empty: none
};

} // namespace clientframework
