/*
 * Shows the service's disks as tiles and keeps the choice in m_strSelectedDisk until Save() writes
 * it. refreshDisks() does the work of both Load() and RestoreDefault(): it removes the old tiles,
 * reads the disks and builds new tiles connected to onDiskClicked(). m_mapDiskWidgets finds a tile
 * by its disk name but does not own it; tiles are deleted through the grid, so map and grid must
 * be emptied together.
 */
#include "src/Calvia/FW/sysoptions/SysOptPicStoreSettings.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayoutItem>

#include "platform/Glimmet/File.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/sysoptions/DiskInfoWidget.h"
#include "ui_CSysOptWidget.h"

namespace clientframework {

CSysOptPicStoreSettings::CSysOptPicStoreSettings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner)
    : CBaseSysOpt(ui, owner)
{
    setStyleSheet(Glimmet::CFile::ReadAll(QStringList{QStringLiteral("PicStorage.qss")},
        QStringLiteral(":/Orvo7731/System/Qss/System/")));
    connect(m_pUi->m_ckboxEnablePicSave, &QCheckBox::stateChanged, this, &CSysOptPicStoreSettings::onEnableStateChanged);
}

bool CSysOptPicStoreSettings::Load()
{
    const bool read = refreshDisks();
    m_bLoaded = read;
    return read;
}

bool CSysOptPicStoreSettings::IsModified()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    return m_pUi->m_ckboxEnablePicSave->isChecked() != cfg->isEnableAlarmPicSave()
           || m_strSelectedDisk != cfg->getDiskName();
}

bool CSysOptPicStoreSettings::Save(SaveResult& result)
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    if (m_pUi->m_ckboxEnablePicSave->isChecked() != cfg->isEnableAlarmPicSave())
        cfg->setEnableAlarmPicSave(m_pUi->m_ckboxEnablePicSave->isChecked());
    if (m_strSelectedDisk != cfg->getDiskName())
        cfg->setDiskName(m_strSelectedDisk);
    result.code = 1;
    commit(cfg, &result);
    return true;
}

bool CSysOptPicStoreSettings::RestoreDefault()
{
    refreshDisks();
    return true;
}

void CSysOptPicStoreSettings::clearDiskWidgets()
{
    // Emptied first, since its pointers would dangle once the widgets are deleted below.
    m_mapDiskWidgets.clear();
    QLayout* grid = m_pUi->scrollAreaWidgetContents->layout();
    // Counts down because takeAt() moves the later items up. A layout item does not own its
    // widget, so both are deleted.
    for (int i = grid->count() - 1; i >= 0; --i) {
        QLayoutItem* item = grid->takeAt(i);
        delete item->widget();
        delete item;
    }
}

bool CSysOptPicStoreSettings::refreshDisks()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return true;
    m_pUi->m_ckboxEnablePicSave->setChecked(cfg->isEnableAlarmPicSave());
    m_pUi->m_scrollAreaDisk->setVisible(cfg->isEnableAlarmPicSave());
    clearDiskWidgets();
    std::map<std::string, std::pair<float, float>> disks;
    const bool read = cfg->readServerDisks(disks);
    // A click that was not saved is dropped here in favour of the stored disk.
    m_strSelectedDisk = cfg->getDiskName();
    m_pUi->m_lblSelectDiskName->setText(QString::fromStdString(m_strSelectedDisk));
    auto* grid = static_cast<QGridLayout*>(m_pUi->scrollAreaWidgetContents->layout());
    int i = 0;
    for (const auto& disk : disks) {
        auto* tile = new CDiskInfoWidget(this);
        connect(tile, &CDiskInfoWidget::signalClicked, this, &CSysOptPicStoreSettings::onDiskClicked);
        tile->setDiskName(QString::fromStdString(disk.first));
        const float size = disk.second.first;
        // The pair holds total and used size. 100.5 and 40.2 leave 60.3, and the casts cut the
        // fractions to 100 and 60.
        const float usable = size - disk.second.second;
        // The total goes first, because setUsableSize() computes the bar from it.
        tile->setTotalCapacity(static_cast<int>(size));
        tile->setUsableSize(static_cast<int>(usable));
        // Two tiles to a row: the fifth (i = 4) lands in row 2, column 0.
        grid->addWidget(tile, i / 2, i % 2);
        m_mapDiskWidgets[disk.first] = tile;
        if (disk.first == m_strSelectedDisk)
            tile->setSelected(true);
        ++i;
    }
    const int n = static_cast<int>(disks.size());
    m_pUi->m_plineWidget->setVisible(n >= 6);
    // 130 pixels for each full row and one more: 3 disks give 260, 4 disks give 390.
    m_pUi->m_scrollAreaDisk->setFixedHeight(n <= 1 ? 130 : 130 * (n / 2 + 1));
    return read;
}

void CSysOptPicStoreSettings::onDiskClicked(std::string strDiskname)
{
    // The clicked tile has already selected itself in its mousePressEvent(), so only the others
    // are cleared.
    for (auto& entry : m_mapDiskWidgets) {
        if (entry.second->isSelected() && entry.first != strDiskname)
            entry.second->setSelected(false);
    }
    m_strSelectedDisk = strDiskname;
    m_pUi->m_lblSelectDiskName->setText(QString::fromStdString(strDiskname));
}

void CSysOptPicStoreSettings::onEnableStateChanged(int state)
{
    m_pUi->m_scrollAreaDisk->setVisible(state != 0);
}

} // namespace clientframework
