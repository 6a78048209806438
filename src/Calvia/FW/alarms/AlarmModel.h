#pragma once

// The real-time alarm list: one row per "alarmMessage" push, newest first,
// at most 1000 rows; the pictures announced later by "alarmImage" pushes are
// attached to their alarm's row. Everything the alarm views show is read
// from the column-1 item's roles (see AlarmModelRole).

#include <cstdint>
#include <string>

#include <QtCore/QMetaType>
#include <QtGui/QColor>
#include <QtGui/QStandardItemModel>

#include "src/Calvia/FW/logical/NotifyCenterManager.h"

namespace clientframework {

// One announced alarm picture, copied from the push's "imageInfo".
struct AlarmPicture {
    std::string guid; // the picture's own GUID
    std::string alarmGuid; // the alarm it belongs to
    std::string url; // address in the picture storage
    std::string code; // result code, module and code joined by "-"; "0-0" is success
};

// The roles of a row; all but the check state sit on the column-1 item.
enum AlarmModelRole : int {
    AlarmCheckStateRole = 360, // column 0, int
    AlarmGuidRole = 257, // QString
    AlarmSerialRole = 259, // uint
    AlarmSourceRole = 260, // QString
    AlarmTypeNameRole = 261, // QString
    AlarmTimeRole = 262, // qint64, seconds since 1970-01-01 UTC
    AlarmDetailRole = 263, // QString
    AlarmCameraGuidsRole = 264, // QString, "##"-joined
    AlarmImageGuidsRole = 265, // QString, "##"-joined; emptied once the row is out of the 50 newest picture rows
    AlarmPictureSerialRole = 266, // uint, rows with pictures only
    AlarmPictureUrlsRole = 267, // QString, "##"-joined, a code where a picture has no url
    AlarmPictureCodesRole = 268, // QString, "##"-joined
    AlarmHasLinkedCameraRole = 269, // bool, set only when a camera is linked and the alarm may pop up
    AlarmPopupAllowedRole = 270, // bool
    AlarmSoundAllowedRole = 271, // bool
    AlarmEventTypeRole = 272, // int
    AlarmPresetNoRole = 273, // int
    AlarmRuleIdRole = 274, // int
    AlarmRuleId2Role = 275, // int
    AlarmTempAlarmTypeRole = 276, // int
    AlarmSortKeyRole = 396, // uint, serial + 1000
};

class CAlarmModel final : public QStandardItemModel, public INotifyCenterManagerObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmModel)

public:
    static constexpr int kMaxRows = 1000;
    static constexpr unsigned kPictureRows = 50;
    static constexpr int kColumnCount = 6;

    // Registers with the notification centre (`centre`, the client's own
    // when null) until destroyed.
    explicit CAlarmModel(QObject* parent = nullptr, CNotifyCenterManager* centre = nullptr);
    ~CAlarmModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Removes every row; the next alarm is number 1 and the picture
    // numbering restarts.
    void clearAll();
    void clearAlarms() { clearAll(); }
    // The column-1 index of the alarm, or an invalid index.
    QModelIndex findAlarmIndex(const QString& alarmGuid) const;

    // Called on the Notify loop: hands the push to the GUI thread.
    void onNotify(const Param& param) override;

signals:
    void signalNotify(clientframework::INotifyCenterManagerObserver::Param param);
    void signalAlarmUrlUpdate(clientframework::AlarmPicture stru);
    void signalAlarmRowAboutRemove(int iRow);

private slots:
    void onSignalNotify(clientframework::INotifyCenterManagerObserver::Param param);

private:
    struct AlarmRow;
    void insertAlarm(const AlarmRow& alarm);
    void attachPicture(const AlarmPicture& picture);

    CNotifyCenterManager* m_pCentre = nullptr;
    quint32 m_serial = 0; // number of the last row inserted
    quint32 m_pictureSerial = 0; // number of the last row inserted with pictures
    QColor m_rowColor { "#CCCCCC" };
};

} // namespace clientframework

Q_DECLARE_METATYPE(clientframework::AlarmPicture)
