#pragma once

// The page in which the operator picks a folder and saves a pyrometer
// gateway's raw temperature data there, as <folder>/<device>_rawTempData.dat.

#include <string>

#include <QtWidgets/QWidget>

namespace Ui {
class ExportPyrometerTempRawDataWgt;
}

namespace clientframework {

class ExportPyrometerTempRawDataWgt : public QWidget {
    Q_OBJECT
public:
    explicit ExportPyrometerTempRawDataWgt(const QString& deviceName, QWidget* parent = nullptr);
    ~ExportPyrometerTempRawDataWgt() override;

    // Takes the device's log-in (both -1 unless it is online); reads nothing.
    void setDevice(const std::string& deviceGuid);
    // For tests: the login the page holds.
    void setLoginForTesting(int userId, int channel)
    {
        m_iUserId = userId;
        m_iChannel = channel;
    }

signals:
    void signalHide();

private slots:
    void onSaveData();
    void onClose();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::ExportPyrometerTempRawDataWgt* ui = nullptr;
    int m_iUserId = -1;
    int m_iChannel = -1;
    QString m_strDeviceName;
};

} // namespace clientframework
