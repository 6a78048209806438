/*
 * Finds, shows, saves and removes the pictures listed in the local file index. The explorer passes
 * its button actions on to one display page, and that page gives its base class the parts
 * particular to pictures: the kind, the texts, the index query and the row deletion. Query stores
 * the path of a picture under kKeyFilePath, and OpenPicture asks the display model for the same
 * key, so the two must stay in step.
 */
#include "src/Calvia/FW/mainview/SnapShotExplorer.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

#include "platform/Glimmet/PicLabelList.h"
#include "platform/Glimmet/SnapShotDialog.h"
#include "platform/orvo7731/ILocalFile.h"
#include "src/Calvia/FW/playwindow/OpenAnalyzer.h"

namespace {

// Raw captures are thermal pictures for the analysis program.
const char* const kRawCaptureSuffix = "jpeg";

} // namespace

CSnapShotDisplayPicture::CSnapShotDisplayPicture(const ExplorerForm& form, QWidget* parent)
    : CBaseDisplayCtrl(form, parent)
    , m_pAnalyzer(new clientframework::OpenAnalyzer(this))
{
    setObjectName(QStringLiteral("CSnapShotDisplayPicture"));
    connect(m_pList, &Glimmet::CPicLabelList::SignalLabelDbClicked, this, &CSnapShotDisplayPicture::OnLabelDbClicked);
}

CSnapShotDisplayPicture::~CSnapShotDisplayPicture() = default;

const CBaseDisplayCtrl::Kind& CSnapShotDisplayPicture::kind() const
{
    // Built once and returned by reference for all later calls. The raw suffix comes from the same
    // constant that OpenPicture compares with, so the files listed and the files sent to the
    // analysis program agree.
    static const Kind pictures { 15, 208, true, { QStringLiteral("jpg"), QLatin1String(kRawCaptureSuffix) },
        "[dbError: Remove Snapshot File " };
    return pictures;
}

QString CSnapShotDisplayPicture::nothingSelectedText() const
{
    return QObject::tr("SelectAPicture");
}

QString CSnapShotDisplayPicture::noRowText() const
{
    return tr("NoGroupOrCameraIsSelected");
}

QString CSnapShotDisplayPicture::deleteTitle() const
{
    return tr("DeleteFiles");
}

QString CSnapShotDisplayPicture::deleteQuestion() const
{
    return tr("DeleteTheSelectedFiles");
}

QString CSnapShotDisplayPicture::PictureTip(const LocalPictureRecord& record)
{
    // Sizes below 1 are shown as 1: a FileSize of 0 gives "(KB)1", while 350 stays 350.
    const int size = record.FileSize > 0 ? record.FileSize : 1;
    return tr("Name") + QLatin1Char(' ') + QString::fromUtf8(record.FileName.c_str()) + QLatin1Char('\n') + tr("Path")
        + QLatin1Char(' ') + QString::fromUtf8(record.FilePath.c_str()) + QLatin1Char('\n') + tr("Size")
        + QStringLiteral("(KB)") + QString::number(size) + QLatin1Char('\n') + tr("Created") + QLatin1Char(' ')
        + QDateTime::fromSecsSinceEpoch(record.OccurTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

std::vector<CBaseDisplayCtrl::FoundFile> CSnapShotDisplayPicture::Query(
    bool camera, const std::string& id, orvo7731::IElement*, std::int64_t begin, std::int64_t end)
{
    std::vector<FoundFile> files;
    orvo7731::ILocalFile* index = localFile();
    std::vector<LocalPictureRecord> records;
    // Without an index the result is empty, just as when no picture matches.
    if (!index)
        return files;
    if (camera)
        index->getPictureFilesByCamera(records, id, begin, end);
    else
        index->getPictureFilesByGroup(records, id, begin, end);
    for (const LocalPictureRecord& record : records) {
        FoundFile file;
        file.filePath = QString::fromUtf8(record.FilePath.c_str());
        // The picture file itself serves as the thumbnail source; no separate small image is
        // looked up.
        file.thumbnail = file.filePath;
        file.tip = PictureTip(record);
        // These keys are what later steps can read back about a picture. The explicit qint64 for
        // the time fixes the type held in the variant, whatever integer type the record uses.
        file.keys = {
            { kKeyFilePath, file.filePath },
            { kKeyFileName, QString::fromUtf8(record.FileName.c_str()) },
            { kKeyId, QString::fromUtf8(record.ID.c_str()) },
            { kKeyCameraId, QString::fromStdString(record.CameraID) },
            { kKeyOccurTime, QVariant::fromValue<qint64>(record.OccurTime) },
        };
        files.push_back(std::move(file));
    }
    return files;
}

void CSnapShotDisplayPicture::DeleteIndexRow(const std::string& id)
{
    localFile()->deletePictureFile(id);
}

void CSnapShotDisplayPicture::OnLabelDbClicked(uint uFileID)
{
    if (m_ids.contains(uFileID))
        OpenPicture(uFileID);
}

void CSnapShotDisplayPicture::OpenPicture(uint id)
{
    if (!m_pDisplayModel->HasItem(id))
        return;
    const QString path = m_pDisplayModel->GetItem(id).GetPairData(kKeyFilePath).toString();
    // The index can still list a picture whose file has been deleted or moved on disk, so the path
    // is checked before either program gets it.
    if (!QFileInfo::exists(path)) {
        notice(tr("FileDoesNotExist"));
        return;
    }
    // suffix() takes the text after the last dot, so "a.b.jpeg" goes to the analysis program and
    // "a.jpg" to the viewer below.
    if (QFileInfo(path).suffix() == QLatin1String(kRawCaptureSuffix)) {
        m_pAnalyzer->OpenFile(path);
        return;
    }
    // The viewer is made for the first picture and reused for later ones. It is held by a
    // QPointer, so if the dialog has been deleted meanwhile the pointer is null and a new one is
    // made here.
    if (!m_pViewer)
        m_pViewer = new Glimmet::CSnapShotDialog(this);
    m_pViewer->SetSnapFile(path);
    m_pViewer->show();
}

CSnapShotExplorer::CSnapShotExplorer(QWidget* parent)
    : CExplorer(parent)
{
    // The base constructor has already run, so form() can be called here. The page is kept in its
    // concrete type because the three slots below call it directly.
    m_pPage = new CSnapShotDisplayPicture(form(), this);
    setDisplayPage(m_pPage);
}

void CSnapShotExplorer::OnSaveBtnClicked()
{
    m_pPage->SaveSelectedFiles();
}

void CSnapShotExplorer::OnRemoveBtnClicked()
{
    m_pPage->RemoveSelectedFiles();
}

void CSnapShotExplorer::OnSearch()
{
    m_pPage->SearchFiles();
}
