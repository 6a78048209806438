#pragma once

// The small modal dialog in which the operator types a preset's name. It
// checks only that a name was entered, then reports the trimmed name, a
// preset number and the screen position of its name field; it never closes
// itself on confirm (the PTZ panel decides what becomes of the name and
// closes it). The preset number selector stays hidden, so the number
// reported is that of its first item, 0.

#include <QtCore/QPoint>
#include <QtCore/QString>

#include "platform/Glimmet/BaseDialogWithBottom.h"

namespace Ui {
class CInputPresetInfoClass;
}

class CInputPresetInfoDlg : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CInputPresetInfoDlg)

public:
    explicit CInputPresetInfoDlg(QWidget* parent = nullptr);
    ~CInputPresetInfoDlg() override;

    virtual void setPresetName(QString strName);
    // A new validator of that kind (the greatest name length) for the name.
    void setNameValidator(int kind);

public slots:
    void ClickedOKBtn();

signals:
    void ClickedOKSig(QString strPresetName, int iPresert, QPoint Editpoint);

protected:
    // Return, Enter and Select confirm, as the confirm button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::CInputPresetInfoClass* m_ui = nullptr;
};
