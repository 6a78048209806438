#include "src/Calvia/FW/shell/ToolWindowHost.h"

#include "platform/Glimmet/BaseDialog.h"
#include "platform/Glimmet/Windows.h"

namespace clientframework {

QWidget* CToolWindowHost::content(QWidget* menu, const ContentFactory& factory)
{
    if (!m_content)
        m_content = factory(Glimmet::GetParentWindow(menu));
    return m_content;
}

Glimmet::CBaseDialog* CToolWindowHost::dialogForTesting() const
{
    return qobject_cast<Glimmet::CBaseDialog*>(m_dialog.data());
}

void CToolWindowHost::show(QWidget* menu)
{
    if (!m_content)
        return;
    if (!m_dialog)
        m_dialog = new Glimmet::CBaseDialog(Glimmet::GetIndependentWindow(menu));
    auto* dialog = static_cast<Glimmet::CBaseDialog*>(m_dialog.data());
    // At every opening, so that the dialog follows the content's size as it
    // is now and gets the content back wherever it was put meanwhile.
    dialog->SetResizeOnMove(true);
    m_content->setParent(dialog->GetSetUpUiWidget());
    dialog->setFixedSize(m_content->width(), m_content->height() + m_extraHeight);
    dialog->SetContentWnd(m_content);
    dialog->SetCloseBtnVisible(true);
    dialog->show();
}

} // namespace clientframework
