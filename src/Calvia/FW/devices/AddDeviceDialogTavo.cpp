#include "src/Calvia/FW/devices/AddDeviceDialogTavo.h"

namespace clientframework {

AddDeviceDialogTavo::AddDeviceDialogTavo(QWidget* parent, int mode, LDEVICE_LOGIN_INFO* record)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_mode(mode)
    , m_record(record)
{
}
AddDeviceDialogTavo::~AddDeviceDialogTavo() = default;
void AddDeviceDialogTavo::SetAddressAndPort(const QString&, const QString&) { }
void AddDeviceDialogTavo::OnAddDevice() { }
void AddDeviceDialogTavo::changeEvent(QEvent* event) { Glimmet::CBaseDialogWithBottom::changeEvent(event); }

AddDeviceDialogTavoBatch::AddDeviceDialogTavoBatch(QWidget* parent, int mode, LDEVICE_LOGIN_INFO* record)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_mode(mode)
    , m_record(record)
{
}
AddDeviceDialogTavoBatch::~AddDeviceDialogTavoBatch() = default;
void AddDeviceDialogTavoBatch::OnAddBatchDevice() { }
void AddDeviceDialogTavoBatch::changeEvent(QEvent* event) { Glimmet::CBaseDialogWithBottom::changeEvent(event); }

} // namespace clientframework
