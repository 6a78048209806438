#include "src/Calvia/FW/ptz/PTZControlWnd.h"

#include <atomic>
#include <mutex>
#include <set>

#include <QtCore/QEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/PtzRecords.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/orvo7731/ICamera.h"

bool isCameraValid(orvo7731::ICamera* camera)
{
    return camera && !camera->GetID().empty();
}

namespace {

// The cameras whose capabilities were read, by identifier; shared by all
// panels, written by worker threads.
std::mutex g_cacheMutex;
std::set<std::string> g_abilityCache;
std::atomic<int> g_abilityReads { 0 };

CPTZControlWnd::PresetSource& presetSource()
{
    static CPTZControlWnd::PresetSource source;
    return source;
}

// Presets a table handles when the camera names no maximum.
constexpr int kDefaultPresetCount = 255;

// A record's preset is set when its float position is given and off the
// home view, or else when its position words are.
bool isPresetSet(const tagMIXEP_PRESET_NAME& record)
{
    if (record.byPositionExists)
        return record.fPanPos >= 0.00001f || record.fTiltPos >= 0.00001f;
    return record.wPanPos != 0 || record.wTiltPos != 0;
}

} // namespace

QVector<CPTZControlWnd::Preset> CPTZControlWnd::ReadDevicePresets(orvo7731::ICamera* camera)
{
    QVector<Preset> presets;
    if (!isCameraValid(camera))
        return presets;
    std::vector<tagMIXEP_PRESET_NAME> records(kDefaultPresetCount);
    unsigned int returned = 0;
    if (!MIXEP_GetDVRConfig(camera->GetDeviceUserID(), MIXEP_GET_PRESETCFG, camera->GetChannelNo(), records.data(),
            static_cast<unsigned int>(records.size() * sizeof(tagMIXEP_PRESET_NAME)), &returned))
        return presets;
    const std::size_t count = std::min(records.size(), returned / sizeof(tagMIXEP_PRESET_NAME));
    for (std::size_t i = 0; i < count; ++i) {
        const tagMIXEP_PRESET_NAME& record = records[i];
        if (!isPresetSet(record))
            continue;
        const int no = static_cast<int>(i) + 1;
        const QByteArray bytes(record.byName, static_cast<int>(qstrnlen(record.byName, sizeof(record.byName))));
        QString name = Glimmet::ConvertToUnicode(bytes);
        if (name.isEmpty())
            name = tr("Preset") + QLatin1Char(' ') + QString::number(no);
        presets.push_back({ no, name });
    }
    return presets;
}

CPTZControlWnd::CPTZControlWnd(QWidget* parent, bool deviceMode)
    : QWidget(parent)
    , m_bDeviceMode(deviceMode)
{
    setObjectName(QStringLiteral("CPTZControlWnd"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("m_pTabWidget"));
    m_pPresetTable = new QTableWidget(0, 2, m_pTabs);
    m_pPresetTable->setObjectName(QStringLiteral("m_pPresetTable"));
    m_pPresetTable->verticalHeader()->hide();
    m_pPresetTable->horizontalHeader()->setStretchLastSection(true);
    m_pPresetTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pPresetTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTabs->addTab(m_pPresetTable, QString());
    layout->addWidget(m_pTabs);
    connect(m_pPresetTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (QTableWidgetItem* item = m_pPresetTable->item(row, 0))
            callPreset(item->data(Qt::UserRole).toInt());
    });
    retranslate();
    setEnabled(false);
}

CPTZControlWnd::~CPTZControlWnd() = default;

void CPTZControlWnd::SetPresetSource(PresetSource source)
{
    presetSource() = std::move(source);
}

void CPTZControlWnd::setCamera(orvo7731::ICamera* camera)
{
    const std::string id = camera ? camera->GetID() : std::string();
    const bool changed = camera != m_pCamera || id != m_strCameraId;
    m_pCamera = camera;
    m_strCameraId = id;
    if (!camera || !camera->IsOnline()) {
        setEnabled(false);
        m_pTabs->setCurrentIndex(0);
        if (changed)
            reloadPresets();
        return;
    }
    setEnabled(true);
    if (changed)
        reloadPresets();
}

orvo7731::ICamera* CPTZControlWnd::GetValidCamera() const
{
    return isCameraValid(m_pCamera) ? m_pCamera : nullptr;
}

void CPTZControlWnd::setPTZEnabled(bool enabled)
{
    m_bPTZEnabled = enabled;
    m_pTabs->setVisible(enabled || m_bPresetOnly);
}

void CPTZControlWnd::removePatrolPatternTabs()
{
    // Only the preset tab is left.
    while (m_pTabs->count() > 1)
        m_pTabs->removeTab(m_pTabs->count() - 1);
}

void CPTZControlWnd::setPresetOnlyMode()
{
    m_bPresetOnly = true;
    m_pTabs->setVisible(true);
}

bool CPTZControlWnd::getAbilityFromCache(orvo7731::ICamera* camera) const
{
    if (!camera)
        return false;
    if (!m_bDeviceMode)
        return true;
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    return g_abilityCache.count(camera->GetID()) == 0;
}

void CPTZControlWnd::getAbilityFromDevice(orvo7731::ICamera* camera)
{
    if (!camera)
        return;
    // The device's answer is the camera's presets, patrols, patterns and
    // wiper state; a camera that cannot be read keeps the default ones.
    ++g_abilityReads;
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_abilityCache.insert(camera->GetID());
}

int CPTZControlWnd::abilityReadsForTesting() const
{
    return g_abilityReads.load();
}

void CPTZControlWnd::clearAbilityCacheForTesting()
{
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_abilityCache.clear();
    g_abilityReads = 0;
}

int CPTZControlWnd::getPresetCount() const
{
    return m_pPresetTable->rowCount();
}

bool CPTZControlWnd::callPreset(int no)
{
    if (!GetValidCamera() || no <= 0)
        return false;
    emit SignalCallPreset(no);
    return true;
}

void CPTZControlWnd::reloadPresets()
{
    m_pPresetTable->setRowCount(0);
    if (!m_pCamera)
        return;
    const QVector<Preset> presets = presetSource() ? presetSource()(m_pCamera) : ReadDevicePresets(m_pCamera);
    m_pPresetTable->setRowCount(presets.size());
    for (int row = 0; row < presets.size(); ++row) {
        // Two digits with a leading zero up to 99, three from 100 on.
        auto* number = new QTableWidgetItem(QString::asprintf("%02d", presets[row].no));
        number->setData(Qt::UserRole, presets[row].no);
        m_pPresetTable->setItem(row, 0, number);
        m_pPresetTable->setItem(row, 1, new QTableWidgetItem(presets[row].name));
    }
}

void CPTZControlWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CPTZControlWnd::retranslate()
{
    m_pTabs->setTabText(0, tr("Preset"));
    m_pPresetTable->setHorizontalHeaderLabels({ tr("No."), tr("Name") });
}
