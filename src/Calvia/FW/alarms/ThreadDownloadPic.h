#pragma once

// Fetches one alarm picture on the global thread pool for a picture pane.
//
// The worker has no QObject parent: a pane that is closed while its fetch
// runs must not delete the running worker. It reports to its pane through a
// guarded pointer on the GUI thread, where a pane that is gone drops the
// result, and then deletes itself.

#include <functional>
#include <string>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRunnable>

namespace clientframework {

class PictureWnd;

class ThreadDownloadPic final : public QObject, public QRunnable {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThreadDownloadPic)

public:
    // Created on the GUI thread; `pane` receives the result.
    explicit ThreadDownloadPic(PictureWnd* pane);
    ~ThreadDownloadPic() override = default;

    // Posts the worker on the global thread pool, which runs it once; the
    // worker then deletes itself on the GUI thread once it has reported.
    void start();

    // Pool thread: the fetch, then signalFinished with the error pair.
    void run() override;

    std::string m_strGUID;
    std::string m_strURL;
    std::string m_strPicData; // the result

    // Tests: called on the pool thread at the start of every fetch with the
    // worker's GUID and URL (to hold a fetch, or to count them).
    static void setFetchHookForTesting(std::function<void(const std::string&, const std::string&)> hook);

signals:
    void signalFinished(int iErrFirst, int iErrSec);

private slots:
    void onFinished(int iErrFirst, int iErrSec);

private:
    QPointer<PictureWnd> m_pane;
};

} // namespace clientframework
