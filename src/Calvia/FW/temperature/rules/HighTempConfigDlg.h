#pragma once

// The parameters of a high-temperature (two-colour) device channel, read
// through the service (least form: the values are shown, not edited).

#include <memory>
#include <mutex>
#include <string>

#include <QtWidgets/QDialog>

#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"

namespace Ui {
class UiHighTempConfigDlg;
}

namespace clientframework {

class CHighTempConfigDlg final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHighTempConfigDlg)

public:
    // The camera's device is looked up here, on the GUI thread.
    CHighTempConfigDlg(const std::string& cameraGuid, QWidget* parent);
    ~CHighTempConfigDlg() override;

    // Reads the device's parameters; safe on a worker thread before the
    // dialog is shown. A failure's text is shown by the dialog.
    bool loadTempParams();
    bool isLoaded() const;
    const std::string& deviceId() const { return m_strDeviceId; }
    QString shownEmissivityForTesting() const;
    QString shownErrorForTesting() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showValues();

    std::unique_ptr<Ui::UiHighTempConfigDlg> m_ui;
    std::string m_strCameraGuid;
    std::string m_strDeviceId;
    QString m_cameraName;
    mutable std::mutex m_mutex; // the read's results, written by the worker
    protocol::ComDeviceTempParam m_params;
    bool m_bLoaded = false;
    bool m_bFailed = false;
};

} // namespace clientframework
