#pragma once

// The checkable device and rule tree of the temperature history page:
// groups, their cameras, each camera's rules with stored history and under
// every rule the measures that can be searched. It follows the group
// manager (groups and cameras added, removed, renamed, on- and offline),
// adds rules first seen in real-time temperature pushes, and limits the
// checked measures to 6 when comparing by rule and 3 when comparing by time.
// The measure texts follow a change of the client's language.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtGui/QStandardItemModel>

#include "platform/Glimmet/UiSingleton.h"
#include "platform/orvo7731/IGroupManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"

namespace protocol {
struct HistoricalData;
}
namespace quarrin {
class CGroupManagerDeletage;
}
namespace orvo7731 {
class IElement;
class IGroup;
} // namespace orvo7731

namespace clientframework {

// One checked measure of the tree.
struct CheckedRuleItem {
    QString cameraGuid; // the camera row's element identifier
    QString cameraName;
    QString ruleName;
    int measureKind = 0; // 1 maximum, 2 minimum, 3 average, 4 point
};

class DevRulerTreeModel final : public QStandardItemModel,
                                public Glimmet::CUiSingleton<DevRulerTreeModel>,
                                public orvo7731::IGroupManagerObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevRulerTreeModel)

public:
    static constexpr int kGroupIdRole = 659;
    static constexpr int kElementIdRole = 662;
    static constexpr int kDeviceNameRole = 663;
    static constexpr int kMeasureKindRole = 738;
    enum MeasureKind { kMeasureMax = 1, kMeasureMin = 2, kMeasureAvg = 3, kMeasurePoint = 4 };

    // The tree's events, raised from the group manager's notices.
    // Group manager: 0 group added, 1 removed, 2 replaced.
    struct GroupMgrEvent {
        int eventType = 0;
        std::string groupId;
        int rowIndex = -1;
    };
    // Group: 0 renamed, 1 element added, 2 element removed, 3 element replaced.
    struct GroupEvent {
        std::string groupId;
        int eventType = 0;
        std::string text;
        std::string elementId;
        int rowIndex = -1;
    };
    // Element: 2 online, 3 offline, 4 renamed.
    struct ElementEvent {
        std::string elementId;
        std::string groupId;
        int eventType = 0;
    };

    DevRulerTreeModel();
    ~DevRulerTreeModel() override;

    // Builds the tree once from the group manager and the service's listing
    // of rules with history; later calls do nothing.
    void loadRulerTree();
    // The same over a given listing (the service's reply).
    void loadRulerTree(const protocol::HistoricalData& listing);
    bool isLoaded() const { return m_bLoaded; }
    // Forgets the rows and the group manager, so that the next load builds
    // the tree afresh (tests that start another service).
    void resetForTesting();

    // A mode other than the current one clears every check.
    void setCompareByRule(int mode);
    int compareByRule() const { return m_iCompareByRule; }
    int checkLimit() const { return m_iCompareByRule != 0 ? 6 : 3; }
    std::vector<CheckedRuleItem> getCheckedRules() const;
    // The name of the device of a camera row (its element identifier);
    // empty when no row or no device is known.
    QString deviceNameOf(const QString& elementId) const;
    // Unchecks all, then checks the measures of the given camera identifier,
    // rule text and kind (within the limit).
    void setCheckedRules(const std::vector<CheckedRuleItem>& rules);
    void uncheckAllRules();
    int checkedCountForTesting() const { return static_cast<int>(m_checked.size()); }
    const QString& lastLimitTipForTesting() const { return m_lastLimitTip; }

    // Rows.
    QStandardItem* groupRow(const std::string& groupId) const;
    QStandardItem* cameraRow(const std::string& elementId) const;

    // Called on the group manager's thread; carried to the GUI thread.
    void onGroupNotify(const orvo7731::IGroupManagerObserver::Param& param) override;

protected:
    // Takes the application's language changes (the tree is no widget).
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalGroupMgrEvent(clientframework::DevRulerTreeModel::GroupMgrEvent struParam);
    void signalGroupEvent(clientframework::DevRulerTreeModel::GroupEvent parma);
    void signalCameraEvent(clientframework::DevRulerTreeModel::ElementEvent parma);

private slots:
    void onSignalGroupMgrEvent(clientframework::DevRulerTreeModel::GroupMgrEvent struParam);
    void onSignalGroupEvent(clientframework::DevRulerTreeModel::GroupEvent parma);
    void onSignalCameraEvent(clientframework::DevRulerTreeModel::ElementEvent parma);
    void onItemDataChanged(QStandardItem* pItem);
    void onSignalTempDataNotify(const clientframework::INotifyCenterManagerObserver::Param& param);

private:
    void addGroupRow(const std::string& groupId, int row);
    void addGroupRow(const std::shared_ptr<orvo7731::IGroup>& group, int row,
        const std::vector<std::shared_ptr<orvo7731::IElement>>& elements);
    QStandardItem* addCameraRow(const std::string& groupId, const std::string& elementId, int row);
    QStandardItem* addCameraRow(
        const std::string& groupId, const std::shared_ptr<orvo7731::IElement>& element, int row);
    QStandardItem* insertCameraRow(
        const std::string& groupId, const std::shared_ptr<orvo7731::IElement>& element, int row);
    void appendRuleRows(QStandardItem* camera, const std::string& ruleName, bool singleValue);
    void removeGroup(const std::string& groupId);
    void removeCamera(const std::string& groupId, const std::string& elementId);
    // Drops the checked measures below the row from the limit count.
    void forgetChecksBelow(QStandardItem* row);
    std::vector<QStandardItem*> measureRows() const;
    // Gives every measure row its text in the current language.
    void retranslateMeasures();
    static bool isSingleValue(const orvo7731::IElement& element);
    static QString cameraIcon(bool online);

    int m_iCompareByRule = 0;
    std::shared_ptr<quarrin::CGroupManagerDeletage> m_groupManager;
    std::vector<QStandardItem*> m_checked;
    std::vector<std::shared_ptr<orvo7731::IGroup>> m_groups;
    std::vector<std::shared_ptr<orvo7731::IElement>> m_elements;
    bool m_bLoaded = false;
    bool m_bRegistered = false;
    QString m_lastLimitTip;
};

} // namespace clientframework

Q_DECLARE_METATYPE(clientframework::DevRulerTreeModel::GroupMgrEvent)
Q_DECLARE_METATYPE(clientframework::DevRulerTreeModel::GroupEvent)
Q_DECLARE_METATYPE(clientframework::DevRulerTreeModel::ElementEvent)
