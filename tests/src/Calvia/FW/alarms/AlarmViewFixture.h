// Alarm rows and cameras of the alarm video, pop-up and chart tests: a list
// model holding the alarm model's column-1 roles, and a camera of the
// test's own making with a chosen device category.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <QtGui/QStandardItemModel>

#include "platform/orvo7731/ICamera.h"

namespace alarmview {

// The roles the alarm views read.
enum Role : int {
    // The values are written out because the numbering has gaps, and they start just above
    // Qt::UserRole (256), so they cannot clash with Qt's own roles.
    kGuid = 257,
    kSource = 260,
    kType = 261,
    kTime = 262,
    kDetail = 263,
    kCameras = 264,
    kMayPopUp = 269,
    kEventType = 272,
    kPreset = 273,
    kRule = 274,
    kRule2 = 275,
    kTempType = 276,
};

// The defaults describe an alarm without linked cameras, so a test sets just the fields it is
// about. The guid also shows up in the source, type and detail texts, which lets a test tell rows
// apart by any of them.
struct Alarm {
    std::string guid;
    std::string cameras; // "##"-joined
    std::uint32_t time = 1718000000;
    int eventType = 1;
    int rule = 0;
    int rule2 = 0;
    int tempType = 0;
};

// Appends an alarm as the newest row (row 0), as the alarm model does.
inline void addAlarm(QStandardItemModel& model, const Alarm& a)
{
    // Widens a fresh model but leaves one that already has more columns as it is.
    if (model.columnCount() < 6)
        model.setColumnCount(6);
    // The items are plain allocations until insertRow below hands them to the model, which then
    // owns and deletes them.
    QList<QStandardItem*> row;
    for (int c = 0; c < 6; ++c)
        row << new QStandardItem;
    // The roles go on the column 1 cell alone, the column rowOf looks at; the other five cells
    // stay blank.
    QStandardItem* item = row[1];
    item->setData(QString::fromStdString(a.guid), kGuid);
    item->setData(QStringLiteral("Source ") + QString::fromStdString(a.guid), kSource);
    item->setData(QStringLiteral("Type ") + QString::fromStdString(a.guid), kType);
    item->setData(a.time, kTime);
    item->setData(QStringLiteral("Detail ") + QString::fromStdString(a.guid), kDetail);
    item->setData(QString::fromStdString(a.cameras), kCameras);
    // Set only for an alarm with linked cameras.
    if (!a.cameras.empty())
        item->setData(true, kMayPopUp);
    item->setData(a.eventType, kEventType);
    item->setData(1, kPreset);
    item->setData(a.rule, kRule);
    item->setData(a.rule2, kRule2);
    item->setData(a.tempType, kTempType);
    model.insertRow(0, row);
}

// Take the index after the last addAlarm: each insertion at row 0 moves the older alarms down by
// one, so an alarm at row 0 is at row 1 after the next call.
inline QModelIndex rowOf(const QStandardItemModel& model, int row)
{
    return model.index(row, 1);
}

// The other identifiers are built from the id, so "7" gives "res-7", "dev-7" and "ch-7"; the
// device guid and the device id are the same text.
class Camera final : public orvo7731::ICamera {
public:
    Camera(std::string id, std::string name, int category)
        : m_id(std::move(id))
    {
        // Reads m_id, not id, whose content has already been moved into the member.
        m_info.strCameraID = m_id;
        m_info.strCameraName = std::move(name);
        m_info.iDeviceCategory = category;
        // Kept in both structures, so code under test finds the same category whichever getter it
        // uses.
        m_param.iDeviceCategory = category;
    }
    int GetElementType() const override { return ELEMENT_TYPE_CAMERA; }
    std::string GetID() const override { return m_id; }
    std::string GetName() const override { return m_info.strCameraName; }
    std::string GetGroupID() const override { return "group-1"; }
    std::string GetResourceID() const override { return "res-" + m_id; }
    std::string GetDeviceGuid() const override { return "dev-" + m_id; }
    int GetSequence() const override { return 0; }
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return m_id; }
    int GetChannelNo() const override { return 1; }
    std::string GetChannelID() const override { return "ch-" + m_id; }
    std::string GetDeviceID() const override { return "dev-" + m_id; }
    int GetHighTempType() const override { return 0; }
    orvo7731::CameraInfo GetCameraInfo() const override { return m_info; }
    int GetTempDeviceType() const override { return 0; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return {}; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return {}; }
    orvo7731::CameraParam GetCameraParam() const override { return m_param; }
    int GetDeviceUserID() const override { return -1; }
    // The stream setters refuse and change nothing, so IsRVStreamOpen stays false whatever was
    // asked.
    bool SetPreviewStreamType(int) override { return false; }
    bool SetPreviewMode(int) override { return false; }
    bool SetAutoStream(bool) override { return false; }
    bool SetRVStreamOpen(bool) override { return false; }
    bool IsRVStreamOpen() const override { return false; }
    // Points into this object, so it must not be used after the camera is gone.
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    int GetThermalFlag() const override { return 1; }

private:
    std::string m_id;
    orvo7731::CameraInfo m_info;
    orvo7731::CameraParam m_param;
    orvo7731::PtzState m_ptz;
};

} // namespace alarmview
