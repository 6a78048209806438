#include "src/Calvia/FW/devices/TavoNetinfoDlg.h"

namespace TavoCommDialog {

CTavoNetinfoDlg::CTavoNetinfoDlg(QWidget* parent, TavoDeviceInfo* info)
    : QFrame(parent, Qt::FramelessWindowHint)
    , m_pInfo(info)
{
}
CTavoNetinfoDlg::~CTavoNetinfoDlg() = default;
void CTavoNetinfoDlg::OnModifyNetInfo() { }
void CTavoNetinfoDlg::OnCopyMacInfo() { }
void CTavoNetinfoDlg::OnCopySoftvInfo() { }
void CTavoNetinfoDlg::OnCopySeriInfo() { }
void CTavoNetinfoDlg::EnableDHCP(bool) { }
void CTavoNetinfoDlg::EnableDHCPChanged(int) { }
void CTavoNetinfoDlg::OnEditIPv4(int) { }
void CTavoNetinfoDlg::OnEditIPv6(int) { }
void CTavoNetinfoDlg::OnCloseDialog() { emit signalCancel(); }
void CTavoNetinfoDlg::keyPressEvent(QKeyEvent*) { }
void CTavoNetinfoDlg::changeEvent(QEvent* event) { QFrame::changeEvent(event); }

} // namespace TavoCommDialog
