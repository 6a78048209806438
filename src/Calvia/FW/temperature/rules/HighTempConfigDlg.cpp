#include "src/Calvia/FW/temperature/rules/HighTempConfigDlg.h"

#include <QtCore/QEvent>

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/temperature/rules/ui_HighTempConfigDlg.h"

namespace clientframework {

CHighTempConfigDlg::CHighTempConfigDlg(const std::string& cameraGuid, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::UiHighTempConfigDlg>())
    , m_strCameraGuid(cameraGuid)
{
    m_ui->setupUi(this);
    connect(m_ui->m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    Dorvane::LogicNodeParam node;
    Dorvane::CEncodeLogicModel model(std::make_shared<quarrin::CGroupManagerDeletage>(), nullptr, node);
    if (auto* camera = dynamic_cast<orvo7731::ICamera*>(model.FindElementByElementID(cameraGuid))) {
        m_strDeviceId = camera->GetDeviceID();
        m_cameraName = QString::fromUtf8(camera->GetName().c_str());
    }
    m_ui->m_pLabelCamera->setText(m_cameraName);
}

CHighTempConfigDlg::~CHighTempConfigDlg() = default;

bool CHighTempConfigDlg::loadTempParams()
{
    protocol::ComDeviceTempParam params;
    const bool ok = !m_strDeviceId.empty() && tirel::CComDeviceTempParam::request(params, m_strDeviceId);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_params = params;
    m_bLoaded = ok;
    m_bFailed = !ok;
    return ok;
}

bool CHighTempConfigDlg::isLoaded() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bLoaded;
}

void CHighTempConfigDlg::showEvent(QShowEvent* event)
{
    showValues();
    QDialog::showEvent(event);
}

void CHighTempConfigDlg::showValues()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bLoaded) {
        // As the service sends them.
        m_ui->m_pLabelEmissivity->setText(QString::number(m_params.emissivity));
        m_ui->m_pLabelUpper->setText(QString::number(m_params.upperLimitAlarm));
        m_ui->m_pLabelLower->setText(QString::number(m_params.lowerLimitAlarm));
        m_ui->m_pLabelError->clear();
    } else if (m_bFailed) {
        m_ui->m_pLabelError->setText(tr("ReadingParametersFailed"));
    }
}

QString CHighTempConfigDlg::shownEmissivityForTesting() const
{
    return m_ui->m_pLabelEmissivity->text();
}

QString CHighTempConfigDlg::shownErrorForTesting() const
{
    return m_ui->m_pLabelError->text();
}

void CHighTempConfigDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        m_ui->m_pLabelCamera->setText(m_cameraName);
        showValues();
    }
    QDialog::changeEvent(event);
}

} // namespace clientframework
