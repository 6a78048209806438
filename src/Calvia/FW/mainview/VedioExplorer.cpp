/*
 * Lists the recordings indexed on this machine as thumbnails and opens the one that is
 * double-clicked. Query turns index rows into thumbnails and stores with each the values
 * OpenRecording needs later, so opening reads the item and not the index. OpenRecording then
 * chooses by file suffix and thermal flag between the analysis program, the player alone and the
 * chart dialog, which is created on first use and kept. CVedioExplorer creates the page and
 * forwards its save, remove and search slots to it.
 */
#include "src/Calvia/FW/mainview/VedioExplorer.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <easylogging++.h>

#include "platform/Base/FileUtil.h"
#include "platform/Base/LaunchApp.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Glimmet/PicLabelList.h"
#include "platform/Glimmet/Windows.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILocalFile.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/mainview/VedioChartWidget.h"
#include "src/Calvia/FW/playwindow/OpenAnalyzer.h"
#include "src/Calvia/FW/resources/CTreeViewWidget.h"

namespace {

// Raw recordings are for the analysis program.
const char* const kRawRecordingSuffix = "rv";

// The defaults matter: a recording whose camera cannot be resolved keeps thermal 0 and so opens in
// the ordinary player.
struct CameraFacts {
    std::string text;
    std::string deviceGuid;
    int thermal = 0;
    int channel = 0;
};

// The cast yields null for a null element as well as for one that is not a camera, and both return
// the defaults.
CameraFacts factsOf(orvo7731::IElement* element)
{
    CameraFacts facts;
    if (auto* camera = dynamic_cast<orvo7731::ICamera*>(element)) {
        facts.text = camera->GetCameraInfo().strCameraName;
        facts.deviceGuid = camera->GetDeviceGuid();
        facts.thermal = camera->GetThermalFlag();
        facts.channel = camera->GetChannelNo();
    }
    return facts;
}

} // namespace

CVedioDisplay::CVedioDisplay(const ExplorerForm& form, QWidget* parent)
    : CBaseDisplayCtrl(form, parent)
    , m_pAnalyzer(new clientframework::OpenAnalyzer(this))
{
    setObjectName(QStringLiteral("CVedioDisplay"));
    connect(m_pList, &Glimmet::CPicLabelList::SignalLabelDbClicked, this, &CVedioDisplay::OnLabelDbClicked);
}

CVedioDisplay::~CVedioDisplay() = default;

const CBaseDisplayCtrl::Kind& CVedioDisplay::kind() const
{
    // Static because the caller receives a reference, which must outlive this call.
    static const Kind recordings { 16, 209, false, { QStringLiteral("mp4"), QLatin1String(kRawRecordingSuffix) },
        "[dbError: Remove Clip File " };
    return recordings;
}

QString CVedioDisplay::nothingSelectedText() const
{
    return QObject::tr("PleaseSelectARecordFile");
}

QString CVedioDisplay::noRowText() const
{
    return tr("NoGroupOrCameraIsSelected");
}

QString CVedioDisplay::deleteTitle() const
{
    return tr("DeleteFiles");
}

QString CVedioDisplay::deleteQuestion() const
{
    return tr("DeleteTheSelectedFiles");
}

// Maps "a.mp4" and "a.avi" to "a.jpg" but "a.rv" to "a.jpeg". The match is case-sensitive, so
// "a.MP4" comes back unchanged, as does a path with another ending.
QString CVedioDisplay::CoverOf(const QString& path)
{
    if (path.endsWith(QLatin1String("mp4")))
        return ReplaceLastSuffix(path, QStringLiteral(".mp4"), QStringLiteral(".jpg"));
    if (path.endsWith(QLatin1String("avi")))
        return ReplaceLastSuffix(path, QStringLiteral(".avi"), QStringLiteral(".jpg"));
    if (path.endsWith(QLatin1String("rv")))
        return ReplaceLastSuffix(path, QStringLiteral(".rv"), QStringLiteral(".jpeg"));
    return path;
}

QString CVedioDisplay::PlayerProgram(bool thermometry)
{
    return QDir(QString::fromStdString(Base::FileUtil::GetCurExeDir()))
        .filePath(thermometry ? QStringLiteral("Player/Corvell") : QStringLiteral("Player/Player"));
}

QString CVedioDisplay::RecordingTip(const LocalVideoRecord& record)
{
    // Dividing by 1024 gives the MB shown, so FileSize is taken as KB: 2048 shows as 2.00. The
    // floor of 0.01 keeps tiny files from showing as 0.00; a size of 5 would be about 0.005 and
    // shows as 0.01.
    const float mb = std::max(0.01f, static_cast<float>(record.FileSize) / 1024.0f);
    return tr("Name") + QLatin1Char(' ') + QString::fromUtf8(record.FileName.c_str()) + QLatin1Char('\n') + tr("Path")
        + QLatin1Char(' ') + QString::fromUtf8(record.FilePath.c_str()) + QLatin1Char('\n') + tr("Size")
        + QStringLiteral("(MB)") + QString::number(mb, 'f', 2) + QLatin1Char('\n') + tr("Created") + QLatin1Char(' ')
        + QDateTime::fromSecsSinceEpoch(record.OccurTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Looks up the index by camera or by group and builds one FoundFile per row. Without an index the
// result is empty.
std::vector<CBaseDisplayCtrl::FoundFile> CVedioDisplay::Query(
    bool camera, const std::string& id, orvo7731::IElement* element, std::int64_t begin, std::int64_t end)
{
    std::vector<FoundFile> files;
    orvo7731::ILocalFile* index = localFile();
    if (!index)
        return files;
    std::vector<LocalVideoRecord> records;
    if (camera)
        index->getVideoFilesByCamera(records, id, begin, end);
    else
        index->getVideoFilesByGroup(records, id, begin, end);

    Dorvane::CEncodeLogicModel* model = form().m_pGroupTreeViewWidget->getModel();
    // In a camera search the rows share one camera, so its facts are read once. A group can mix
    // cameras, so there each record's camera is looked up in the tree model; without a model the
    // defaults apply.
    const CameraFacts rowCamera = camera ? factsOf(element) : CameraFacts();
    for (const LocalVideoRecord& record : records) {
        const CameraFacts facts
            = camera ? rowCamera : (model ? factsOf(model->FindElementByElementID(record.CameraID)) : CameraFacts());
        FoundFile file;
        file.filePath = QString::fromUtf8(record.FilePath.c_str());
        file.thumbnail = CoverOf(file.filePath);
        file.tip = RecordingTip(record);
        // OpenRecording reads these values back by key, so a key or value type changed here must
        // be changed there too. The times are stored as QDateTime and turned back into seconds on
        // opening.
        file.keys = {
            { kKeyFilePath, file.filePath },
            { kKeyFileName, QString::fromUtf8(record.FileName.c_str()) },
            { kKeyId, QString::fromUtf8(record.ID.c_str()) },
            { kKeyCameraId, QString::fromStdString(record.CameraID) },
            { kKeyBeginTime, QDateTime::fromSecsSinceEpoch(record.BeginTime) },
            { kKeyEndTime, QDateTime::fromSecsSinceEpoch(record.EndTime) },
            { kKeyCameraText, QString::fromUtf8(facts.text.c_str()) },
            { kKeyThermalFlag, facts.thermal },
            { kKeyDeviceGuid, QString::fromStdString(facts.deviceGuid) },
            { kKeyChannelNo, facts.channel },
        };
        files.push_back(std::move(file));
    }
    return files;
}

void CVedioDisplay::DeleteIndexRow(const std::string& id)
{
    localFile()->deleteVideoFile(id);
}

void CVedioDisplay::AfterFill()
{
    m_pList->show();
}

void CVedioDisplay::OnLabelDbClicked(uint uID)
{
    // An id the page does not hold is ignored, so OpenRecording is not asked for an item that is
    // not listed.
    if (m_ids.contains(uID))
        OpenRecording(uID);
}

void CVedioDisplay::OnSearchTempFail(QString text)
{
    notice(text);
}

// Checks run from the file to the camera: the file must exist, a raw suffix decides next, and the
// thermal flag counts only for what remains.
void CVedioDisplay::OpenRecording(uint id)
{
    const Glimmet::CDataItem item = m_pDisplayModel->GetItem(id);
    const QString path
        = ReplaceLastSuffix(item.GetPairData(kKeyFilePath).toString(), QStringLiteral(".jpg"), QStringLiteral(".mp4"));
    // The index can still list a file that has gone from the disk, so this is tested before any
    // program is started.
    if (!QFileInfo::exists(path)) {
        notice(tr("FileDoesNotExist"));
        return;
    }
    // suffix() returns the text after the last dot, so "a.b.rv" gives "rv". Returning here sends
    // raw recordings to the analysis program whatever their thermal flag.
    if (QFileInfo(path).suffix() == QLatin1String(kRawRecordingSuffix)) {
        m_pAnalyzer->OpenFile(path);
        return;
    }
    const int flag = item.GetPairData(kKeyThermalFlag).toInt();
    // Program and arguments apart: the path is one argument whatever it holds.
    const QStringList arguments { QString::number(
                                      clientframework::CClientConfigManager::getInstance()->getTranslator()),
        QStringLiteral("0"), path };
    if (flag == 0) {
        if (!Base::ProcessUtil::LaunchApp(PlayerProgram(false), arguments)) {
            LOG(ERROR) << "Launch Player App Failed!";
            // The player is a program of its own that may not be installed:
            // the operator is told, as when a thermometry recording fails.
            notice(tr("FailedToOpenTheVMsg"));
        }
        return;
    }
    const QDateTime beginTime = item.GetPairData(kKeyBeginTime).toDateTime();
    const QDateTime endTime = item.GetPairData(kKeyEndTime).toDateTime();
    // Created once and reused for later recordings. Connecting inside this block keeps it to a
    // single connection, so one failed search gives one notice. The queued connection delays that
    // notice until control is back in the event loop, instead of raising it from within the
    // search.
    if (!m_pChart) {
        m_pChart = new clientframework::VedioChartWidget(Glimmet::GetParentWindow(this));
        connect(m_pChart, &clientframework::VedioChartWidget::signalSerachTempFail, this,
            &CVedioDisplay::OnSearchTempFail, Qt::QueuedConnection);
    }
    clientframework::VedioOpenParam param;
    // Flag 1 selects the thermometry player. Any other non-zero flag, such as 2, still opens the
    // chart dialog but with the ordinary player.
    param.program = PlayerProgram(flag == 1);
    param.arguments = arguments;
    param.cameraId = item.GetPairData(kKeyCameraId).toString().toStdString();
    param.cameraText = item.GetPairData(kKeyCameraText).toString().toUtf8().toStdString();
    param.deviceGuid = item.GetPairData(kKeyDeviceGuid).toString().toStdString();
    param.begin = beginTime.toSecsSinceEpoch();
    const std::int64_t end = endTime.toSecsSinceEpoch();
    // Takes one second off the end without letting it fall before the begin: 100 to 160 becomes
    // 100 to 159, and 100 to 100 stays as it is. With 100 to 101 both become 100, which the chart
    // then widens to a span of 1.
    param.end = param.begin < end ? end - 1 : param.begin;
    param.channelNo = item.GetPairData(kKeyChannelNo).toInt();
    // The dialog is shown once the player's window has been found and verified.
    if (m_pChart->OpenRecording(param)) {
        m_pChart->show();
    } else {
        // A failed open can leave a started process whose window was never accepted, so it is
        // ended here.
        m_pChart->KillPlayer();
        notice(tr("FailedToOpenTheVMsg"));
    }
}

CVedioExplorer::CVedioExplorer(QWidget* parent)
    : CExplorer(parent)
{
    // The slots below use m_pPage without a null check, so it has to be set during construction.
    m_pPage = new CVedioDisplay(form(), this);
    setDisplayPage(m_pPage);
}

void CVedioExplorer::OnSaveBtnClicked()
{
    m_pPage->SaveSelectedFiles();
}

void CVedioExplorer::OnRemoveBtnClicked()
{
    m_pPage->RemoveSelectedFiles();
}

void CVedioExplorer::OnSearch()
{
    m_pPage->SearchFiles();
}
