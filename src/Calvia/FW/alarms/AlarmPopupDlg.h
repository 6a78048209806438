#pragma once

// The window that pops up over the client for an alarm with linked cameras:
// the linked video, the alarm's pictures, its source, type, time and detail
// and the temperature chart around the alarm time. Previous and next step
// through the alarms of the list that have linked cameras; two check boxes
// keep the pop-up's own follow-newest and auto-play options. It stays on
// top, remembers where it stood on screen and can be maximised. The alarm
// centre creates it hidden on the first alarm that may pop up and keeps it.

#include <cstdint>

#include <QtCore/QList>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>

#include "platform/Glimmet/BaseDialog.h"
#include "platform/Glimmet/WidgetSizeFactory.h"

class QAbstractItemModel;
class QPushButton;

namespace Ui {
class AlarmPopupDlg;
}

namespace clientframework {

class CAlarmWindowConfig;
class CPublicLiveViewPlugin;

class AlarmPopupDlg final : public Glimmet::CBaseDialog, public Glimmet::CWidgetSizeFactory {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmPopupDlg)

public:
    static constexpr int kNormalWidth = 960;
    static constexpr int kNormalHeight = 736;

    // `alarmListModel`: the alarm list's sort proxy (not owned).
    AlarmPopupDlg(QAbstractItemModel* alarmListModel, QWidget* parent);
    ~AlarmPopupDlg() override;

    // The alarm model itself, whose picture updates the picture pane follows.
    void setAlarmModel(QObject* alarmModel);
    // A new row: shown when it is not the alarm shown (an automatic switch).
    void showAlarmIndex(const QModelIndex& index);
    void updatePrevNextButtons();
    void closeIfVisible();

    const QString& currentAlarmGuid() const { return m_strCurAlarmGuid; }
    std::int64_t currentOccurTime() const { return m_iCurOccurTime; }
    Ui::AlarmPopupDlg* formForTesting() const { return m_ui; }
    QPushButton* maxButtonForTesting() const { return m_pBtnMax; }
    QPushButton* closeButtonForTesting() const { return m_pBtnClose; }
    // A stored maximised state is taken when the dialog is first shown.
    bool opensMaximizedForTesting() const { return m_bOpenMaximized; }

    // Where a dialog of `size` opens by the stored record: maximised, at the
    // stored place when it lies wholly inside the stored screen (clamped to
    // the screens there are) and the stored rectangle meets that screen,
    // else centred on the parent's screen.
    struct Placement {
        enum Kind { Maximized, Stored, Centred } kind = Centred;
        QPoint pos;
    };
    static Placement placementOf(
        const CAlarmWindowConfig& record, const QList<QRect>& screens, const QSize& size, const QRect& parentScreen);

signals:
    void signalPreviewTimeOut(int iPlayWidgetMode);

public slots:
    void onMaxNormalSwitch();
    void onBtnPre();
    void onBtnNext();
    void onBtnClose();
    void onCkAutoUpdateLatest();
    void onCkAutoPlayVideo();
    void onShowFullWnd();
    // A temperature read finished (its sender is the worker).
    void onThreadReadTempFinish();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void OnTitleDoubleClicked() override;

private:
    void initTitleBar();
    void restoreWindowGeometry();
    void showNormalSized();
    void showAlarm(const QModelIndex& index, const QString& guid, bool userNavigation);
    void fillAlarmDetail(const QModelIndex& index);
    QModelIndexList navigationList() const;
    int indexOfShown(const QModelIndexList& list) const;

    Ui::AlarmPopupDlg* m_ui = nullptr;
    QPushButton* m_pBtnMax = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QAbstractItemModel* m_pAlarmListModel = nullptr;
    QString m_strCurAlarmGuid;
    CPublicLiveViewPlugin* m_pLiveViewPlugin = nullptr;
    std::int64_t m_iCurOccurTime = 0;
    bool m_bOpenMaximized = false;
};

} // namespace clientframework
