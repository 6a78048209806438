#include "src/Calvia/FW/resources/ChanPicFrame.h"

#include <QtGui/QPixmap>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/PermissionManager.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/resources/ChannelPicturePictures.h"

#include "ui_CChanPicFrame.h"

namespace clientframework {

CChanPicFrame::CChanPicFrame(QWidget* parent) : QFrame(parent), m_pUi(new Ui::CChanPicFrame)
{
    InitChannelPicturePictures();
    m_pUi->setupUi(this);
}

CChanPicFrame::~CChanPicFrame() { delete m_pUi; }

void CChanPicFrame::setChannel(const std::string& channel, const std::string& deviceGuid, const std::string& cameraId)
{
    // The old picture goes first, so that a failed read never shows the
    // previous channel's picture.
    m_strPicture.clear();
    m_strChannel = channel;
    m_strDeviceGuid = deviceGuid;
    m_strCameraId = cameraId;
    fetch(false);
    showPicture();
}

void CChanPicFrame::refreshPicture()
{
    fetch(true);
    showPicture();
}

void CChanPicFrame::fetch(bool capture)
{
    // A failed request leaves the picture empty; the page shows it as none.
    CChannelPictureComm::Request(m_strPicture, m_strDeviceGuid, m_strChannel, capture);
}

void CChanPicFrame::showPicture()
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (m_strPicture.empty() || !permissions
        || !permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncChannelPicture, m_strCameraId, this, Dorvane::kShowNoPrivilegeNone)) {
        m_pUi->stackedWidget->setCurrentWidget(m_pUi->m_pPageNoPicture);
        return;
    }
    m_pUi->stackedWidget->setCurrentWidget(m_pUi->m_pPagePicture);
    QPixmap picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(m_strPicture.data()), static_cast<uint>(m_strPicture.size()));
    if (!picture.isNull())
        picture = picture.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pUi->label->setPixmap(picture);
}

void CChanPicFrame::paintEvent(QPaintEvent* event) { QFrame::paintEvent(event); }

} // namespace clientframework
