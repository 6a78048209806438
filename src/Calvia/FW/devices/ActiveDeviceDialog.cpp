#include "src/Calvia/FW/devices/ActiveDeviceDialog.h"

namespace TavoCommDialog {

CActiveDeviceDialog::CActiveDeviceDialog(QWidget* parent, ActiveDeviceResult* result)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_pResult(result)
{
}

CActiveDeviceDialog::~CActiveDeviceDialog() = default;

void CActiveDeviceDialog::OnActive() { }
void CActiveDeviceDialog::OnTextChanged(QString) { }
void CActiveDeviceDialog::changeEvent(QEvent* event) { Glimmet::CBaseDialogWithBottom::changeEvent(event); }

} // namespace TavoCommDialog
