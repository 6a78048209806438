/*
 * Saves the raw temperature data of one device to a folder the operator picks. The owner calls
 * setDevice() to fetch the log-in, which a later click on save uses together with the chosen
 * folder. The page never hides itself but asks for it through signalHide.
 */
#include "src/Calvia/FW/devices/ExportPyrometerTempRawDataWgt.h"

#include <QtWidgets/QFileDialog>

#include "platform/Dorvane/InformationMgr.h"
#include "src/Calvia/FW/devices/PyrometerRequests.h"
#include "ui_ExportPyrometerTempRawDataWgt.h"

namespace clientframework {

ExportPyrometerTempRawDataWgt::ExportPyrometerTempRawDataWgt(const QString& deviceName, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ExportPyrometerTempRawDataWgt)
    , m_strDeviceName(deviceName)
{
    ui->setupUi(this);
    setWindowTitle(tr("ExportPyrometerTempRawDataWgt"));
    ui->m_pExportDataPath->SetFileMode(QFileDialog::Directory);
    connect(ui->m_pBtnSave, &QPushButton::clicked, this, &ExportPyrometerTempRawDataWgt::onSaveData);
    connect(ui->m_pBtnCancel, &QPushButton::clicked, this, &ExportPyrometerTempRawDataWgt::onClose);
}

ExportPyrometerTempRawDataWgt::~ExportPyrometerTempRawDataWgt() { delete ui; }

void ExportPyrometerTempRawDataWgt::setDevice(const std::string& deviceGuid)
{
    // The previous device's log-in is dropped before the new one is looked up.
    m_iUserId = -1;
    m_iChannel = -1;
    const PyrometerLogin login = pyrometerLoginOf(deviceGuid);
    m_iUserId = login.userId;
    m_iChannel = login.channel;
}

void ExportPyrometerTempRawDataWgt::onSaveData()
{
    Dorvane::CInformationMgr* notices = Dorvane::CInformationMgr::Instance();
    const QString folder = ui->m_pExportDataPath->currentText();
    if (folder.isEmpty()) {
        // The notice centre may be null, so the message is optional, but the return is not: the
        // page stays open for another choice.
        if (notices)
            notices->ShowInformationAtScreenRightBottom(tr("FilePathCannotBeEmpty"), this);
        return;
    }
    const bool saved =
        exportRawTemperatureData(m_iUserId, m_iChannel, rawExportPathText(folder, m_strDeviceName));
    if (notices)
        notices->ShowInformationAtScreenRightBottom(saved ? tr("SaveSuccessful") : tr("SaveFailed"), this);
    // Sent after a failed export too; the notice is what tells the two outcomes apart.
    emit signalHide();
}

void ExportPyrometerTempRawDataWgt::onClose() { emit signalHide(); }

void ExportPyrometerTempRawDataWgt::showEvent(QShowEvent* event)
{
    // Each showing starts with no folder, so a path chosen earlier is not reused unnoticed.
    ui->m_pExportDataPath->clear();
    QWidget::showEvent(event);
}

} // namespace clientframework
