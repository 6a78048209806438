/*
 * Moves three combo choices and the hardware decoding box between the form and the system
 * configuration. The combos carry the stored numbers as item data, so these numbers, not list
 * positions, are compared and written. Load() builds the lists anew, while RestoreDefault()
 * changes the configuration first and then calls Load() to show it.
 */
#include "src/Calvia/FW/sysoptions/SysOptPreviewAndImage.h"

#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/sysoptions/SysOptCombo.h"
#include "ui_CSysOptWidget.h"

namespace clientframework {

CSysOptPreviewAndImage::CSysOptPreviewAndImage(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner)
    : CBaseSysOpt(ui, owner)
{
}

bool CSysOptPreviewAndImage::Load()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    m_pUi->m_pCmbPictureType->clear();
    m_pUi->m_pCmbPictureType->addItem(QStringLiteral("JPEG"), 0);
    m_pUi->m_pCmbPictureType->addItem(QStringLiteral("BMP"), 1);
    // A stored value without an item, say 2, makes findData() return -1 and leaves no current
    // item; differs() is then false and Save() leaves the 2 alone.
    sysopt::selectByData(m_pUi->m_pCmbPictureType, cfg->getSnapshotPicType());
    m_pUi->m_pCmbDisplayScale->clear();
    m_pUi->m_pCmbDisplayScale->addItem(tr("FullScreen"), 0);
    m_pUi->m_pCmbDisplayScale->addItem(QStringLiteral("4:3"), 1);
    m_pUi->m_pCmbDisplayScale->addItem(QStringLiteral("16:9"), 2);
    m_pUi->m_pCmbDisplayScale->addItem(tr("OriginalResolution"), 3);
    sysopt::selectByData(m_pUi->m_pCmbDisplayScale, cfg->getDisplayScale());
    m_pUi->m_pCmbPlayPerfor->clear();
    // Data and index differ in this list: the second item has index 1 but stores 6.
    m_pUi->m_pCmbPlayPerfor->addItem(tr("ShortestDelay"), 1);
    m_pUi->m_pCmbPlayPerfor->addItem(tr("Balanced"), 6);
    m_pUi->m_pCmbPlayPerfor->addItem(tr("Fluency"), 15);
    sysopt::selectByData(m_pUi->m_pCmbPlayPerfor, cfg->getPlayPerformance());
    m_pUi->m_pCheckBoxEnableHardware->setChecked(cfg->isEnableHardDecode());
    m_bLoaded = true;
    return true;
}

bool CSysOptPreviewAndImage::IsModified()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    return sysopt::differs(m_pUi->m_pCmbPictureType, cfg->getSnapshotPicType())
           || sysopt::differs(m_pUi->m_pCmbDisplayScale, cfg->getDisplayScale())
           || sysopt::differs(m_pUi->m_pCmbPlayPerfor, cfg->getPlayPerformance())
           || m_pUi->m_pCheckBoxEnableHardware->isChecked() != cfg->isEnableHardDecode();
}

bool CSysOptPreviewAndImage::Save(SaveResult& result)
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    // differs() is true only with a current item, so currentData() is valid here and a combo
    // without a choice is never written as 0.
    if (sysopt::differs(m_pUi->m_pCmbPictureType, cfg->getSnapshotPicType()))
        cfg->setSnapshotPicType(m_pUi->m_pCmbPictureType->currentData().toInt());
    if (sysopt::differs(m_pUi->m_pCmbDisplayScale, cfg->getDisplayScale()))
        cfg->setDisplayScale(m_pUi->m_pCmbDisplayScale->currentData().toInt());
    if (sysopt::differs(m_pUi->m_pCmbPlayPerfor, cfg->getPlayPerformance()))
        cfg->setPlayPerformance(m_pUi->m_pCmbPlayPerfor->currentData().toInt());
    if (m_pUi->m_pCheckBoxEnableHardware->isChecked() != cfg->isEnableHardDecode())
        cfg->setEnableHardDecode(m_pUi->m_pCheckBoxEnableHardware->isChecked() ? 1 : 0);
    result.code = 1;
    // Set whatever was changed, so a save without any difference asks for it too; commit() does
    // not clear it on failure.
    result.needReconnect = true;
    commit(cfg, &result);
    return true;
}

bool CSysOptPreviewAndImage::RestoreDefault()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    // Each default is written only where the stored value differs: picture type 0 (JPEG), scale 0
    // (full screen), performance 6 (balanced), hardware decoding off.
    if (cfg->getSnapshotPicType() != 0)
        cfg->setSnapshotPicType(0);
    if (cfg->getDisplayScale() != 0)
        cfg->setDisplayScale(0);
    if (cfg->getPlayPerformance() != 6)
        cfg->setPlayPerformance(6);
    if (cfg->isEnableHardDecode())
        cfg->setEnableHardDecode(0);
    commit(cfg, nullptr);
    // Runs whatever commit() returned, so the form shows what the configuration now holds.
    Load();
    return true;
}

} // namespace clientframework
