#pragma once

#include "platform/Glimmet/BaseDialogWithBottom.h"

class QAbstractItemModel;

namespace Ui {
class CopytoDlg;
} // namespace Ui

namespace clientframework {

// The dialog in which the operator picks the objects a set of parameters is
// copied to. The caller passes the model of the targets and reads the
// checked ones from it after an accepted run.
class CCopytoDlg final : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCopytoDlg)

public:
    // `name`: the object whose parameters are copied.
    explicit CCopytoDlg(const QString& name, QWidget* parent = nullptr);
    ~CCopytoDlg() override;

    // Hides the three options and their heading: confirming then accepts
    // whatever is checked.
    void hideOptionWidgets();
    // The model of the target tree; null is ignored.
    void setTargetModel(QAbstractItemModel* model);

public slots:
    // Accepts when no option is shown or a shown one is checked; otherwise
    // asks for a choice and stays open.
    void OnClickedConfirmBtn();

private:
    Ui::CopytoDlg* m_ui = nullptr;
};

} // namespace clientframework
