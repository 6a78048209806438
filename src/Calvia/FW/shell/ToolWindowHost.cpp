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
    dialog->SetResizeOnMove(true);
    // Once the content is the dialog's, handing it over again would leave it
    // in the hidden set-up widget.
    if (m_content->parentWidget() != dialog) {
        m_content->setParent(dialog->GetSetUpUiWidget());
        dialog->setFixedSize(m_content->width(), m_content->height() + m_extraHeight);
        dialog->SetContentWnd(m_content);
    }
    dialog->SetCloseBtnVisible(true);
    dialog->show();
}

} // namespace clientframework
