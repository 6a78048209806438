/*
 * Shows the picture or video files found for a chosen camera or group as a page of thumbnails, and
 * lets the user remove or save the selected ones. A search checks the time range and tree row,
 * asks Query for files, filters them by suffix and hands them to FillPage, which ties each
 * thumbnail id to its file's keys. Removing and saving read those keys back through the selection
 * model. Saving picks targets, checks space, asks about overwriting and then runs CCopyFileThread
 * behind a modal wait dialog.
 */
#include "src/Calvia/FW/mainview/BaseDisplayCtrl.h"

#include <exception>
#include <mutex>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>

#include <easylogging++.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/FileUtil.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/DateTimeEdit.h"
#include "platform/Glimmet/FileDialogs.h"
#include "platform/Glimmet/PageInfo.h"
#include "platform/Glimmet/PicLabelList.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Zyr/Zyr.h"
#include "platform/orvo7731/ILocalFile.h"
#include "src/Calvia/FW/logical/LocalFile.h"
#include "src/Calvia/FW/logical/LocalFileHolder.h"
#include "src/Calvia/FW/resources/CTreeViewWidget.h"

namespace {

constexpr int kThumbWidth = 172;
constexpr int kThumbHeight = 120;

// Guards the four test overrides below. Readers copy an override under the lock and use it after
// releasing it, so an override may take its time or call a setter without a deadlock.
std::mutex g_seamMutex;
orvo7731::ILocalFile* g_localFile = nullptr;
CBaseDisplayCtrl::TargetChooser g_chooser;
CBaseDisplayCtrl::SpaceProvider g_space;
std::function<void(CCopyFileThread&)> g_beforeCopy;

} // namespace

QString ReplaceLastSuffix(const QString& path, const QString& from, const QString& to)
{
    // The match is case-sensitive and only the last occurrence goes: "a.jpg.jpg" with ".jpg" and
    // ".mp4" becomes "a.jpg.mp4". An empty `from` matches any path, so `to` is simply appended.
    if (!path.endsWith(from))
        return path;
    return path.left(path.size() - from.size()) + to;
}

// ---------------------------------------------------------------- copying

CCopyFileThread::CCopyFileThread(QObject* parent)
    : QThread(parent)
{
}

CCopyFileThread::~CCopyFileThread()
{
    // The copy in progress finishes; nothing is torn down under it.
    wait();
}

void CCopyFileThread::SetFiles(const QStringList& sources, const QStringList& destinations, bool replace)
{
    m_sources.clear();
    m_destinations.clear();
    // Sources and destinations are paired by index, so lists of different lengths are refused and
    // both stay empty. Call this before the thread starts, since the lists have no lock.
    if (sources.size() != destinations.size())
        return;
    m_sources = sources;
    m_destinations = destinations;
    m_replace = replace;
}

void CCopyFileThread::OnStopCopyFileThread()
{
    // The flag is atomic because it is set from another thread while CopyFiles polls it.
    m_stop.store(true);
}

bool CCopyFileThread::CopyFiles(QStringList& failed)
{
    failed.clear();
    if (m_sources.size() != m_destinations.size())
        return false;
    bool ok = true;
    for (int i = 0; i < m_sources.size(); ++i) {
        // The flag is checked only between files, so a file being copied is finished first. With
        // five files and a stop seen at i = 2, files 2, 3 and 4 are added to the failed list.
        if (m_stop.load()) {
            failed += m_sources.mid(i);
            return false;
        }
        const QString& source = m_sources.at(i);
        // A missing source is reported and the loop goes on, so one bad file does not hold up the
        // rest.
        if (!QFileInfo::exists(source)) {
            failed.append(source);
            ok = false;
            continue;
        }
        const QByteArray from = Glimmet::ConvertFromUnicode(source);
        const QByteArray to = Glimmet::ConvertFromUnicode(m_destinations.at(i));
        // Whole paths of any length, in the local 8-bit encoding.
        const int result = from == to ? Zyr_RenameFile(from.constData(), to.constData())
                                      : Zyr_CopyFile(from.constData(), to.constData(), m_replace ? 0 : 1);
        if (result < 0) {
            failed.append(source);
            ok = false;
        }
    }
    return ok;
}

void CCopyFileThread::run()
{
    QStringList failed;
    // The report is sent after a stop or a failure as well; SaveFilesAs relies on it to end its
    // wait dialog.
    const bool ok = CopyFiles(failed);
    emit SendSaveFinish(ok, failed);
}

// ---------------------------------------------------------------- the page

CBaseDisplayCtrl::CBaseDisplayCtrl(const ExplorerForm& form, QWidget* parent)
    : QFrame(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("CBaseDisplayCtrl"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pList = new Glimmet::CPicLabelList(kThumbWidth, kThumbHeight, this);
    m_pList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The list sits in row 2, which leaves rows 0 and 1 of the grid free above it.
    grid->addWidget(m_pList, 2, 0);
    m_pDisplayModel = new Glimmet::CPicDataModel(this);
    m_pList->SetModel(m_pDisplayModel);
    // The display model holds the keys of the thumbnails on the page; this second model is filled
    // by GetSelectedPics and holds just the selection.
    m_pSelectModel = new Glimmet::CPicDataModel(this);
    connect(m_pList, &Glimmet::CPicLabelList::SignalSetPageInfo, this, &CBaseDisplayCtrl::OnSetPageInfo);
    connect(m_pList, &Glimmet::CPicLabelList::SignalLabelClicked, this, &CBaseDisplayCtrl::OnLabelClicked);
    // The page control is optional, so each use of it in this class tests for null first.
    if (m_form.pPageInfo)
        connect(m_form.pPageInfo, &Glimmet::CPageInfo::SignalShowPage, m_pList, &Glimmet::CPicLabelList::OnShowPage);
}

CBaseDisplayCtrl::~CBaseDisplayCtrl() = default;

void CBaseDisplayCtrl::SetLocalFileForTesting(orvo7731::ILocalFile* index)
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    g_localFile = index;
}

orvo7731::ILocalFile* CBaseDisplayCtrl::localFile()
{
    {
        // The inner block releases the lock before the holder is asked for the real index.
        std::lock_guard<std::mutex> lock(g_seamMutex);
        if (g_localFile)
            return g_localFile;
    }
    return clientframework::CLocalFileHolder::getInstance().getLocalFile();
}

void CBaseDisplayCtrl::SetTargetChooserForTesting(TargetChooser chooser)
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    g_chooser = std::move(chooser);
}

void CBaseDisplayCtrl::SetSpaceProviderForTesting(SpaceProvider provider)
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    g_space = std::move(provider);
}

void CBaseDisplayCtrl::SetBeforeCopyForTesting(std::function<void(CCopyFileThread&)> hook)
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    g_beforeCopy = std::move(hook);
}

void CBaseDisplayCtrl::notice(const QString& text)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
}

void CBaseDisplayCtrl::clearPage()
{
    // The pictures go before m_ids is emptied, since the ids are what tells the list which ones to
    // delete.
    m_pList->DelPics(m_ids);
    m_ids.clear();
    if (m_form.pPageInfo)
        m_form.pPageInfo->HideAllPage();
}

void CBaseDisplayCtrl::InitDisplay()
{
    clearPage();
    // The stop time moves to the last second of today, so a search covers files made later in the
    // day. The start time is left as it is.
    if (m_form.m_pEditStopDateTime)
        m_form.m_pEditStopDateTime->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    m_resultCount = 0;
    FillPage({});
}

void CBaseDisplayCtrl::SearchFiles()
{
    // Both date editors must be present here. Each early return below leaves the earlier results
    // on the page.
    const QDateTime start = m_form.m_pEditStartDateTime->dateTime();
    const QDateTime stop = m_form.m_pEditStopDateTime->dateTime();
    if (start >= stop) {
        notice(QObject::tr("TheStartTimeCannotBeEqualOrLargerThanTheEndTime"));
        return;
    }
    // The limit is a calendar month, not a number of days. From 10 March 00:00 the latest stop is
    // 10 April 00:00; from 31 January it is the last day of February at the same time.
    if (start.addMonths(1) < stop) {
        notice(QObject::tr("CanOnlyInquireRecordsWithinOneMonth"));
        return;
    }
    const std::int64_t begin = static_cast<std::uint32_t>(start.toSecsSinceEpoch());
    const std::int64_t end = static_cast<std::uint32_t>(stop.toSecsSinceEpoch());

    CTreeViewWidget* tree = m_form.m_pGroupTreeViewWidget;
    const QModelIndex index = tree ? tree->currentIndex() : QModelIndex();
    if (!index.isValid()) {
        notice(noRowText());
        return;
    }
    Dorvane::CEncodeLogicModel* model = tree->getModel();
    if (!model)
        return;
    // The tree's top rows are groups and the rows below them cameras, so having a parent decides
    // which role holds the id and which lookup checks it.
    const bool camera = index.parent().isValid();
    const std::string id
        = index.data(camera ? Dorvane::LogicElementIdRole : Dorvane::LogicGroupIdRole).toString().toStdString();
    std::vector<FoundFile> found;
    // An empty id skips the query and goes on with no files, which clears the page. An id the
    // model does not know returns instead and keeps the old page.
    if (!id.empty()) {
        orvo7731::IElement* element = nullptr;
        if (camera) {
            element = model->FindElementByElementID(id);
            if (!element)
                return;
        } else if (!model->FindAreaByAreaID(id)) {
            return;
        }
        found = Query(camera, id, element, begin, end);
    }
    std::vector<FoundFile> kept;
    for (FoundFile& file : found) {
        // suffix() gives the part after the last dot without the dot, so "a.b.jpg" is compared as
        // "jpg".
        if (kind().suffixes.contains(QFileInfo(file.filePath).suffix()))
            kept.push_back(std::move(file));
    }
    // This counts the files before FillPage drops those missing on disk, so it can exceed the
    // number of thumbnails shown.
    m_resultCount = static_cast<int>(kept.size());
    // The old page must be cleared first: FillPage overwrites m_ids, and the old pictures could
    // then no longer be deleted.
    clearPage();
    FillPage(kept);
    if (!m_ids.isEmpty() && m_form.pPageInfo)
        m_form.pPageInfo->ShowSelectedPage(1);
}

void CBaseDisplayCtrl::FillPage(const std::vector<FoundFile>& files)
{
    QStringList thumbnails;
    QStringList tips;
    // `shown`, `thumbnails` and `tips` grow together, so index i means the same file in all three
    // and, further down, in m_ids. The pointers refer into `files` and last only for this call.
    std::vector<const FoundFile*> shown;
    for (const FoundFile& file : files) {
        if (!QFileInfo::exists(file.filePath))
            continue;
        thumbnails.append(file.thumbnail);
        tips.append(file.tip);
        shown.push_back(&file);
    }
    if (shown.empty())
        return;
    m_ids = m_pList->AddPics(thumbnails);
    m_pList->SetLabelTips(tips);
    // AfterFill runs when the pictures and tips are in place but before the files' keys are
    // attached.
    AfterFill();
    for (int i = 0; i < m_ids.size() && i < static_cast<int>(shown.size()); ++i) {
        // The item is a local value, so the added keys reach the model only when AddItem puts it
        // back under the same id.
        Glimmet::CDataItem item = m_pDisplayModel->GetItem(m_ids.at(i));
        for (const auto& pair : shown[static_cast<std::size_t>(i)]->keys)
            item.InsertPairData(pair.first, pair.second);
        m_pDisplayModel->AddItem(m_ids.at(i), item);
    }
}

void CBaseDisplayCtrl::OnSetPageInfo(uint uiTotalPageNum, uint uiCurPage)
{
    if (!m_form.pPageInfo)
        return;
    // Without the blocker, setting the page here could make the control emit SignalShowPage, which
    // leads back into the list that just reported the page.
    const QSignalBlocker block(m_form.pPageInfo);
    m_form.pPageInfo->SetPageInfo(uiTotalPageNum);
    m_form.pPageInfo->ShowSelectedPage(uiCurPage);
}

void CBaseDisplayCtrl::OnLabelClicked()
{
    // The modifiers are compared for equality, so only Ctrl by itself keeps the selection; Ctrl
    // with Shift clears it too.
    if (QGuiApplication::keyboardModifiers() != Qt::ControlModifier)
        m_pList->SetNoSelectedPic();
}

void CBaseDisplayCtrl::OnSearch()
{
    m_pList->SetNoSelectedPic();
    SearchFiles();
}

bool CBaseDisplayCtrl::RemoveSelectedFiles()
{
    const QList<uint> selected = m_pList->GetSelectedPics(m_pSelectModel);
    const int n = m_pSelectModel->GetItemNum();
    if (n == 0) {
        notice(nothingSelectedText());
        return false;
    }
    // A result of 1 means the user agreed; anything else leaves the index and the page untouched.
    if (Glimmet::CWarningDlg::CheckMessageInfo(deleteTitle(), deleteQuestion(), this, QPixmap()) != 1)
        return false;
    orvo7731::ILocalFile* index = localFile();
    for (int i = 0; i < n && i < selected.size(); ++i) {
        const Glimmet::CDataItem item = m_pSelectModel->GetItem(selected.at(i));
        const std::string rowId = item.GetPairData(kKeyId).toString().toUtf8().toStdString();
        try {
            // A missing index is thrown so that it takes the same logging path as a failed delete.
            // The loop then continues with the next row.
            if (!index)
                throw std::runtime_error("no local index");
            DeleteIndexRow(rowId);
        } catch (const std::exception&) {
            LOG(ERROR) << kind().removeLog << selected.at(i) << " Failed.]";
        }
    }
    // The neighbour is looked up while the selected pictures are still in the list. If there is
    // none, the first remaining picture is selected, and on an empty page nothing is.
    uint next = m_pList->GetNextPicLsh(selected.last());
    m_pList->DelPics(selected);
    if (next == Glimmet::CPicLabelList::kNoPic)
        next = m_pList->GetFirstPicLsh();
    if (next != Glimmet::CPicLabelList::kNoPic)
        m_pList->SetPicSelected(next, true);
    return true;
}

bool CBaseDisplayCtrl::SaveSelectedFiles()
{
    const QList<uint> selected = m_pList->GetSelectedPics(m_pSelectModel);
    if (m_pSelectModel->GetItemNum() == 0) {
        notice(nothingSelectedText());
        return false;
    }
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    // The permission is checked before any dialog opens, and without a permission manager the save
    // is refused.
    if (!permissions
        || !permissions->verityFunPermission(
            protocol::contract::kPermissionModule, kind().permissionCode, this, Dorvane::kShowNoPrivilegeNotice))
        return false;
    QStringList paths;
    for (uint id : selected)
        paths.append(m_pSelectModel->GetItem(id).GetPairData(kKeyFilePath).toString());
    const bool ok = SaveFilesAs(paths, kind().pictures, true);
    // Only a save of every file is logged.
    if (ok)
        Dorvane::CLocalLogManager::Instance().writeOtherLog(kind().logCode);
    return ok;
}

QStringList CBaseDisplayCtrl::ChooseTargets(const QStringList& sources, bool pictures)
{
    // The result is empty when nothing was chosen; otherwise it has one target for each source in
    // the same order, as SetFiles requires.
    if (sources.isEmpty())
        return {};
    TargetChooser chooser;
    {
        std::lock_guard<std::mutex> lock(g_seamMutex);
        chooser = g_chooser;
    }
    const bool several = sources.size() > 1;
    const QString filter = pictures ? tr("PictureFile") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)")
                                    : tr("VideoFiles") + QStringLiteral(" (*.mp4 *.rv)");
    QString answer;
    if (chooser) {
        answer = chooser(several, sources.first(), filter);
    } else if (several) {
        // Both dialogs leave out their own overwrite question, because SaveFilesAs asks once for
        // the whole set.
        answer = Glimmet::CFileDialogs::GetExistingDirectory(
            this, tr("SaveAs"), sources.first(), QFileDialog::ShowDirsOnly | QFileDialog::DontConfirmOverwrite);
    } else {
        answer = Glimmet::CFileDialogs::GetSaveFileName(
            this, tr("SaveAs"), sources.first(), filter, QFileDialog::DontConfirmOverwrite);
    }
    if (answer.isEmpty())
        return {};
    if (!several) {
        // Only a name without a suffix gets one: for a video "clip" becomes "clip.mp4", while
        // "clip.avi" stays.
        if (QFileInfo(answer).suffix().isEmpty())
            answer += pictures ? QStringLiteral(".jpg") : QStringLiteral(".mp4");
        return { answer };
    }
    if (!answer.endsWith(QLatin1Char('/')))
        answer += QLatin1Char('/');
    QStringList targets;
    // Each file keeps its name in the chosen folder: "/out" with "/a/1.jpg" and "/b/2.jpg" gives
    // "/out/1.jpg" and "/out/2.jpg".
    for (const QString& source : sources)
        targets.append(answer + QFileInfo(source).fileName());
    return targets;
}

int CBaseDisplayCtrl::CheckFreeSpace(const QString& folder, std::uint64_t total)
{
    SpaceProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_seamMutex);
        provider = g_space;
    }
    // The file system of the destination folder itself (there are no drive
    // letters here).
    const std::string path = QDir::toNativeSeparators(folder).toLocal8Bit().toStdString();
    std::uint64_t all = 0;
    std::uint64_t free = 0;
    const int result = provider ? provider(path, all, free) : Base::DiskDriveUtil::GetLocalDriveSpace(path, all, free);
    // Returns 3 when the space cannot be read, 2 when it is too small and 0 when it is enough.
    // Exactly enough passes: for 500 bytes, 500 free give 0 and 499 give 2.
    if (result != 0)
        return 3;
    return free < total ? 2 : 0;
}

QString CBaseDisplayCtrl::JoinFileNames(const QStringList& paths)
{
    QString text;
    // Each name starts with its own line break, so the text can follow a heading directly: two
    // files give "\na.jpg\nb.jpg".
    for (const QString& path : paths)
        text += QLatin1Char('\n') + QFileInfo(path).fileName();
    return text;
}

bool CBaseDisplayCtrl::SaveFilesAs(const QStringList& sources, bool pictures, bool replace)
{
    const QStringList targets = ChooseTargets(sources, pictures);
    if (targets.isEmpty())
        return false;
    std::uint64_t total = 0;
    // The lower bound of 0 keeps a negative size from turning into a huge unsigned number.
    for (const QString& source : sources)
        total += static_cast<std::uint64_t>(std::max<qint64>(0, QFileInfo(source).size()));
    // Checking the first target's folder is enough, because several targets always share one
    // folder.
    if (CheckFreeSpace(QFileInfo(targets.first()).absolutePath(), total) != 0) {
        notice(tr("NoEnoughSpace"));
        return false;
    }
    bool exists = false;
    for (const QString& target : targets)
        exists = exists || QFileInfo::exists(target);
    if (exists
        && Glimmet::CWarningDlg::CheckMessageInfo(tr("Information"), tr("ThereIsASameFileReplaceIt"), this, QPixmap())
            != 1)
        return false;

    Glimmet::CChaseDialog wait(
        this, QStringLiteral(":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif"), tr("Processing"), true);
    connect(this, &CBaseDisplayCtrl::StopSaveChase, &wait, &Glimmet::CChaseDialog::OnImmediatelyStopChase);
    // Reset first, so that a save which delivers no report counts as failed.
    m_lastSaveOk = false;
    {
        CCopyFileThread thread;
        thread.SetFiles(sources, targets, replace);
        connect(&thread, &CCopyFileThread::SendSaveFinish, this, &CBaseDisplayCtrl::OnSaveAsFinished);
        // The direct connection sets the stop flag within the cancel signal itself, without
        // waiting for an event loop to deliver it.
        connect(&wait, &Glimmet::CChaseDialog::SignalCancel, &thread, &CCopyFileThread::OnStopCopyFileThread,
            Qt::DirectConnection);
        std::function<void(CCopyFileThread&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_seamMutex);
            hook = g_beforeCopy;
        }
        // The hook runs after the connections are made and before the start, so it can, for
        // example, request a stop before the first file.
        if (hook)
            hook(thread);
        thread.start(QThread::InheritPriority);
        wait.exec();
        // The dialog can close before the copy has ended, as on a cancel, so the thread is awaited
        // before its result is read.
        thread.wait();
        // The finish report may still be queued when the wait ended otherwise.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return m_lastSaveOk;
}

void CBaseDisplayCtrl::OnSaveAsFinished(bool bSuccess, QStringList listFailedFiles)
{
    // Runs on the page's thread, queued from the copy thread. The result is stored and the wait
    // dialog ended before the notice appears.
    m_lastSaveOk = bSuccess;
    emit StopSaveChase();
    if (bSuccess)
        notice(tr("Saved"));
    else
        notice(tr("Files") + JoinFileNames(listFailedFiles) + QLatin1Char('\n') + tr("SavingAsFailed"));
}
