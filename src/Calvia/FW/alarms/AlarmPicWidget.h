#pragma once

// Up to four pictures of one alarm in a 2 x 2 grid of picture panes, or an
// information page when there is nothing to show: no picture, the reason
// why every picture failed, or a request to set up the picture storage with
// a button that opens its settings. Shown in the real-time alarm tab, in the
// alarm pop-up and in the alarm log results.

#include <array>

#include <QtCore/QModelIndex>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPictureRules.h"

namespace Ui {
class AlarmPicWidget;
}

namespace clientframework {

class PictureWnd;

class AlarmPicWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmPicWidget)

public:
    using InfoState = AlarmPicInfoState;
    using PicturePlan = AlarmPicturePlan;
    static constexpr int kMaxPictures = 4;

    explicit AlarmPicWidget(QWidget* parent = nullptr);
    ~AlarmPicWidget() override;

    // The real-time alarm model, bound once; every pane is handed it too.
    void bindAlarmModel(QObject* model);
    void setAlarmModel(QObject* model) { bindAlarmModel(model); }
    // The pictures of the alarm at `index` (a column-1 index of the
    // real-time model). With `keepSecondFree` the top-right pane stays
    // empty and hidden (the tab's layout).
    void setAlarmIndex(const QModelIndex& index, bool keepSecondFree);
    void setAlarmIndex(const QModelIndex& index) { setPopupAlarmIndex(index); }
    // The pop-up's form: no free pane, the stored flag left as it is.
    void setPopupAlarmIndex(const QModelIndex& index);
    // "##"-joined picture addresses of an alarm log record.
    void showPictureUrls(const QString& urls);
    void clearPictures();
    void clear() { clearPictures(); }
    // Switches the save button of every pane.
    void setToolBarEnabled(bool enabled);

    // Tests: what the panel shows.
    bool isShowingPicturesForTesting() const;
    InfoState infoStateForTesting() const { return m_infoState; }
    QString tipTextForTesting() const;
    bool linkVisibleForTesting() const;
    PictureWnd* pictureWndForTesting(int i) const { return m_pPicWnds.at(static_cast<std::size_t>(i)); }
    int shownCountForTesting() const { return m_iShowCount; }
    int pictureCountForTesting() const { return m_iPicCount; }
    bool isEnlargedForTesting() const { return m_bEnlarged; }

signals:
    void signalPicWndDClicked();

public slots:
    void onUrlUpdate(AlarmPicture stru);
    // A pane's failed download: {15, 2906} makes the panel look at the
    // alarm's codes.
    void onPicError(int iErrFir, int iErrSec);
    void onPicWndDClicked();
    // Opens the picture storage settings.
    void onBtnLinkCamera();

private:
    void showAlarm(const QModelIndex& index, bool keepSecondFree);
    void layoutPictures(int n, bool keepSecondFree);
    void fitLinkButton();
    void showInfo(InfoState state, const QString& text = QString());
    void checkPictureCodes();

    Ui::AlarmPicWidget* m_ui = nullptr;
    int m_iShowCount = 0; // panes in use, 1 to 4 (0 before the first layout)
    bool m_bLayoutValid = false; // the picture page shows the current layout
    bool m_bEnlarged = false; // one picture fills the grid
    bool m_bLayoutKeepsSecondFree = false; // the flag of the last layout
    std::array<PictureWnd*, kMaxPictures> m_pPicWnds{};
    QString m_strAlarmGuid; // role 257 of the alarm shown
    QString m_strPicCodes; // role 268 of the alarm shown
    int m_iPicCount = 0; // pictures handed to the panes, the free pane included
    int m_iRealPicCount = 0; // the alarm's own pictures: image ids, the free pane not counted
    bool m_bImageIdsAreGuids = false; // no image id of the alarm begins with "0"
    CAlarmModel* m_pModel = nullptr;
    bool m_bKeepSecondFree = false;
    InfoState m_infoState = InfoState::NoPicture;
};

} // namespace clientframework
