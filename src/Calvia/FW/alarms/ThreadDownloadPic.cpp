/*
 * Fetches a picture on a pool thread and hands it to the pane on the GUI thread. run() fills
 * m_strPicData and emits the error pair; the queued connection carries it to onFinished, which
 * passes the worker to the pane and then schedules its deletion.
 */
#include "src/Calvia/FW/alarms/ThreadDownloadPic.h"

#include <mutex>

#include <QtCore/QDebug>
#include <QtCore/QThreadPool>

#include "src/Calvia/FW/alarms/AlarmPictureRules.h"
#include "src/Calvia/FW/alarms/PictureWnd.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

namespace clientframework {

namespace {

std::mutex g_hookMutex; // guards g_fetchHook
std::function<void(const std::string&, const std::string&)> g_fetchHook;

void runFetchHook(const std::string& guid, const std::string& url)
{
    // The hook is copied under the lock and called outside it, so a hook that blocks holds up
    // neither other workers nor a change of the hook.
    std::function<void(const std::string&, const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_fetchHook;
    }
    if (hook)
        hook(guid, url);
}

} // namespace

ThreadDownloadPic::ThreadDownloadPic(PictureWnd* pane)
    : m_pane(pane)
{
    // The pool must not delete the worker after run(), because onFinished still needs its fields.
    setAutoDelete(false);
    // The worker lives on the GUI thread, so the result crosses back there.
    connect(this, &ThreadDownloadPic::signalFinished, this, &ThreadDownloadPic::onFinished, Qt::QueuedConnection);
}

void ThreadDownloadPic::setFetchHookForTesting(std::function<void(const std::string&, const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_fetchHook = std::move(hook);
}

void ThreadDownloadPic::start()
{
    QThreadPool::globalInstance()->start(this);
}

void ThreadDownloadPic::run()
{
    runFetchHook(m_strGUID, m_strURL);
    m_strPicData.clear();
    int first = 0;
    int second = 0;
    // A local copy, since m_strURL must keep the requested value for the pane's comparison in
    // takeDownload.
    std::string url = m_strURL;
    bool fetched = false;
    const char kind = m_strGUID.empty() ? '\0' : m_strGUID.front();
    // Kind '0' gets the picture by GUID. Kind '1' without a URL gets an id that becomes the URL
    // for the second fetch; with a URL it goes straight there.
    if (kind == '0' || (kind == '1' && url.empty())) {
        std::string bytes;
        if (GetAlarmPictureByGuid(bytes, first, second, m_strGUID)) {
            if (kind == '0') {
                m_strPicData.swap(bytes);
                fetched = true;
            } else {
                url = bytes; // the picture's id, fetched by id below
            }
        } else {
            qInfo() << "PicDownloader::ByGUID failed";
        }
    }
    if (!fetched && !url.empty() && !IsPictureResultCode(url)) {
        GetAlarmPicture(m_strPicData, first, second, url);
        qDebug() << "PicDownloader::ByURL" << first << second;
    }
    // A fetch without error but also without bytes becomes the pair 16, 4001, so the pane does not
    // take it for a success.
    if (second == 0 && m_strPicData.empty()) {
        first = PictureWnd::kPaneErrorModule;
        second = PictureWnd::kNoBytes;
    }
    emit signalFinished(first, second);
}

void ThreadDownloadPic::onFinished(int iErrFirst, int iErrSec)
{
    if (PictureWnd* pane = m_pane.data())
        pane->takeDownload(*this, iErrFirst, iErrSec);
    deleteLater();
}

} // namespace clientframework
