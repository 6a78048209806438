#pragma once

// One alarm picture: fetched by picture GUID or by picture id on the global
// thread pool, fitted into the pane keeping its aspect ratio, a translated
// error text when no picture can be had, a wait for the service's picture
// notification when the picture is not stored yet, and a save button over
// the picture.

#include <functional>
#include <string>

#include <QtCore/QSize>
#include <QtWidgets/QFrame>

#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPictureRules.h"

class QDateTime;

namespace Ui {
class PictureWnd;
}

namespace Glimmet {
class CLabel;
class CToolButton;
} // namespace Glimmet

namespace clientframework {

class ThreadDownloadPic;

class PictureWnd final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureWnd)

public:
    using LoadAction = PictureLoadAction;

    // Error pairs of the pane itself (module 16).
    static constexpr int kPaneErrorModule = 16;
    static constexpr int kWaitingForUrl = 4000;
    static constexpr int kNoBytes = 4001;
    static constexpr int kNotAPicture = 4002;

    explicit PictureWnd(QWidget* parent = nullptr, bool bCanDownload = false);
    ~PictureWnd() override;

    // Shows the picture of this identity: a GUID whose first character says
    // how to fetch ('0' by GUID, '1' by GUID for the picture id, '2' not
    // stored yet) and a picture id or result code.
    void loadPicture(const std::string& guid, const std::string& url);
    // The first non-null model's picture notification reaches onUrlUpdate.
    void setAlarmModel(QObject* model);
    void setDownloadEnable(bool enable);

    // The decisions, as AlarmPictureRules.h gives them.
    static LoadAction decideLoad(const std::string& guid, const std::string& url, const std::string& currentUrl)
    {
        return DecidePictureLoad(guid, url, currentUrl);
    }
    static bool isResultCode(const std::string& url) { return IsPictureResultCode(url); }
    static QSize fitSize(const QSize& picture, const QSize& label) { return FitPictureSize(picture, label); }
    static QString saveFileName(const QDateTime& time, const std::string& bytes)
    {
        return PictureSaveFileName(time, bytes);
    }

    // Tests: the folder dialog of the save button (returns the folder, empty
    // for none), and the pane's state.
    void setFolderDialogForTesting(std::function<QString(QWidget*)> dialog);
    const std::string& guidForTesting() const { return m_strGUID; }
    const std::string& urlForTesting() const { return m_strURL; }
    const std::string& bytesForTesting() const { return m_strPicData; }
    int errorFirstForTesting() const { return m_iErrFirst; }
    int errorSecondForTesting() const { return m_iErrSec; }
    Glimmet::CLabel* labelForTesting() const { return m_pLabel; }
    Glimmet::CToolButton* saveButtonForTesting() const { return m_pBtnDownload; }

signals:
    void signalPicDoubleClicked();
    void signalClicked();
    void signalPicError(int iErrFir, int iErrSec);

public slots:
    // A worker's result, when the worker is the sender.
    void onDownloadFinish(int iErrFirst, int iErrSec);
    // The save button: the bytes into a folder the operator picks.
    void onDownloadPic();
    void onUrlUpdate(AlarmPicture stru);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ThreadDownloadPic;
    // A worker's result on the GUI thread.
    void takeDownload(const ThreadDownloadPic& worker, int iErrFirst, int iErrSec);
    bool showPicture();
    void showErrorCode(const std::string& code);
    void showFailure(int iErrFirst, int iErrSec);
    void showText(const QString& text);
    void hideSaveButton();

    Ui::PictureWnd* m_ui = nullptr;
    Glimmet::CLabel* m_pLabel = nullptr;
    Glimmet::CToolButton* m_pBtnDownload = nullptr;
    std::string m_strGUID;
    std::string m_strURL;
    std::string m_strPicData;
    bool m_bCanDownload = false;
    QObject* m_pAlarmModel = nullptr;
    int m_iErrFirst = 0;
    int m_iErrSec = 0;
    std::function<QString(QWidget*)> m_folderDialog;
};

} // namespace clientframework
