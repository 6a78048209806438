/*
 * Moves the path of the alarm sound between the system configuration and a path combo box. The
 * combo's text is the edited value and the configuration holds the stored one, so IsModified() and
 * Save() compare the two. Save() and RestoreDefault() set the path first and then leave the saving
 * to commit().
 */
#include "src/Calvia/FW/sysoptions/SysOptAlarmSettings.h"

#include <QtWidgets/QFileDialog>

#include "platform/Base/FileUtil.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "ui_CSysOptWidget.h"

namespace clientframework {

namespace {

// The sound beside the program; the folder is taken in UTF-8, so that the
// stored path reads back as the same file whatever the folder's name.
std::string defaultSound()
{
    // The base library's program folder ends in "/".
    return Base::FileUtil::GetCurExeDirUtf8() + "Alarm.wav";
}

} // namespace

CSysOptAlarmSettings::CSysOptAlarmSettings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner)
    : CBaseSysOpt(ui, owner)
{
}

bool CSysOptAlarmSettings::Load()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    Glimmet::C3PathComboBox* combo = m_pUi->m_pCmbAlarmSound;
    combo->clear();
    combo->addItem(QString::fromStdString(cfg->getAlarmSoundSavedPath()));
    combo->SetFileMode(QFileDialog::ExistingFile);
    combo->SetTitle(tr("OpenAudioFile"));
    combo->SetFilter(tr("AudioFiles") + QStringLiteral("(*.wav)"));
    m_bLoaded = true;
    return true;
}

bool CSysOptAlarmSettings::IsModified()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    return m_pUi->m_pCmbAlarmSound->currentText() != QString::fromStdString(cfg->getAlarmSoundSavedPath());
}

bool CSysOptAlarmSettings::Save(SaveResult& result)
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    const std::string path = m_pUi->m_pCmbAlarmSound->currentText().toStdString();
    if (path != cfg->getAlarmSoundSavedPath())
        cfg->setAlarmSoundSavedPath(path);
    // Success is entered first; commit() changes the code to -1 if the save fails and otherwise
    // leaves it. The method returns true either way, so the outcome is in result.code.
    result.code = 1;
    commit(cfg, &result);
    return true;
}

bool CSysOptAlarmSettings::RestoreDefault()
{
    const std::string path = defaultSound();
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    m_pUi->m_pCmbAlarmSound->clear();
    m_pUi->m_pCmbAlarmSound->addItem(QString::fromStdString(path));
    // The default is stored at once, without waiting for Save(). As commit() gets no result here,
    // a failure shows only in m_strErrorInfo.
    cfg->setAlarmSoundSavedPath(path);
    commit(cfg, nullptr);
    return true;
}

} // namespace clientframework
