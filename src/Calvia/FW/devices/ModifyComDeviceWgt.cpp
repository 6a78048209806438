/*
 * Lets the user rename a serial device or a camera, with the kind given at construction deciding
 * which fields show and which validator checks the name. A confirmed name leaves through
 * signalConfirm, and the receiver does the actual renaming. Both this and cancelling ask the owner
 * to hide the page through signalHide.
 */
#include "src/Calvia/FW/devices/ModifyComDeviceWgt.h"

#include "ui_ModifyComDeviceWgt.h"

#include <QtCore/QEvent>

#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"

namespace clientframework {

namespace {

// The kinds of the widget and the longest name each takes.
constexpr int kKindSerialDevice = 0;
constexpr int kKindCamera = 1;
constexpr int kSerialDeviceNameKind = 32;
constexpr int kCameraNameKind = 48;

} // namespace

ModifyComDeviceWgt::ModifyComDeviceWgt(const std::string& name, QWidget* parent, int kind)
    : QWidget(parent)
    , m_ui(new Ui::ModifyComDeviceWgt)
    , m_name(name)
    , m_kind(kind)
{
    m_ui->setupUi(this);
    m_ui->m_pLineEditDevName->setText(QString::fromStdString(m_name));
    applyTexts();
    // Only a serial device shows the second field with its title. Any other kind than these two
    // keeps the form's own layout and gets no validator.
    if (m_kind == kKindSerialDevice) {
        m_ui->m_pLabelAddModeIPTitle->show();
        m_ui->m_pLineEditAddModeIP->show();
        m_ui->m_pLineEditDevName->setValidator(new Glimmet::CRegExpValidator(kSerialDeviceNameKind, this));
    } else if (m_kind == kKindCamera) {
        m_ui->m_pLabelAddModeIPTitle->hide();
        m_ui->m_pLineEditAddModeIP->hide();
        m_ui->m_pLineEditDevName->setValidator(new Glimmet::CRegExpValidator(kCameraNameKind, this));
    }
    connect(m_ui->m_pBtnCancel, &QPushButton::clicked, this, &ModifyComDeviceWgt::onCancelBtnClick);
    connect(m_ui->m_pBtnAdd, &QPushButton::clicked, this, &ModifyComDeviceWgt::onModifyBtnClick);
}

ModifyComDeviceWgt::~ModifyComDeviceWgt()
{
    delete m_ui;
}

void ModifyComDeviceWgt::applyTexts()
{
    // The caption is set in code, over the one from the form.
    m_ui->m_pBtnAdd->setText(tr("Modify"));
}

void ModifyComDeviceWgt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The order matters: retranslateUi() writes the form's texts again, so the button's
        // caption has to be set after it.
        m_ui->retranslateUi(this);
        applyTexts();
    }
    QWidget::changeEvent(event);
}

void ModifyComDeviceWgt::onCancelBtnClick()
{
    emit signalHide();
}

void ModifyComDeviceWgt::onModifyBtnClick()
{
    // The name as typed: surrounding blanks are part of it.
    const QString text = m_ui->m_pLineEditDevName->text();
    if (text.isEmpty()) {
        Glimmet::CToolTip::ShowAtField(m_ui->m_pLineEditDevName, tr("TheNameIsRequired"));
        return;
    }
    const std::string name = text.toStdString();
    // An unchanged name sends neither signal, so no rename is requested and the page stays open.
    if (name == m_name)
        return;
    // Confirm goes before hide, so a directly connected receiver handles the name before the page
    // is put away.
    emit signalConfirm(name);
    emit signalHide();
}

} // namespace clientframework
