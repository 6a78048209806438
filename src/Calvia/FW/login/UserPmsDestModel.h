#pragma once

// The resource permission tree of the user configuration panel: for the
// function permission chosen on the left, camera groups with their cameras
// or the devices, each camera or device row checked when its resource key
// is in the function model's entry list. Check changes go into that list.

#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include <QtCore/QModelIndex>
#include <QtGui/QIcon>

#include "platform/Glimmet/StandardItemModel.h"

namespace Dorvane {
class CLogicModel;
} // namespace Dorvane

namespace Glimmet {
class CStandardItem;
} // namespace Glimmet

namespace quarrin {
class CGroupManagerDeletage;
} // namespace quarrin

namespace clientframework {

class CUserPmsModel;

class CUserPmsDestModel final : public Glimmet::CStandardItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUserPmsDestModel)

public:
    // Item role of a camera or device row: its resource key.
    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kPyrometerCode = 21;

    CUserPmsDestModel(QObject* parent, bool bHasPermission);
    ~CUserPmsDestModel() override;

    void setSourceModel(CUserPmsModel* model) { m_pSrcModel = model; }
    // Whether the device list of a code leaves the device of this kind out:
    // code 21 lists pyrometer gateways only.
    static bool isDeviceLeftOut(int func, int deviceKind);
    // A click on a group row's box: every checkable camera row of the group
    // takes `state` through the camera rows' own handling, then the group's
    // state follows its cameras.
    void setGroupCheckState(QStandardItem* group, Qt::CheckState state);

public slots:
    void onUiSelectChanged(int iUserRole, std::string strFunPCode);
    void onDataChanged(QModelIndex miIndex);

private:
    void connectDataChanged();
    void disconnectDataChanged();
    void buildCameraTree(int userType, const std::string& code);
    void buildDeviceTree(int userType, int func, const std::string& code);
    // What every row of one tree is decided by, looked up once per tree.
    struct RowSources {
        int logged = 0; // the logged-in user's type
        std::unordered_set<std::string> selected; // the function model's entries
        std::unordered_set<std::string> held; // the logged-in user's entries
    };
    RowSources rowSources() const;
    void setResourceRow(Glimmet::CStandardItem* row, int userType, const std::string& key, const QIcon& icon,
        const QIcon& offlineIcon, const RowSources& sources);
    // The icon of a file of the icon folder, made once per model.
    const QIcon& icon(const QString& name);
    void updateGroupState(QStandardItem* group);

    bool m_bHasPermission = false;
    CUserPmsModel* m_pSrcModel = nullptr;
    // The camera tree's sources, made afresh for every camera tree; the
    // logic model reads through the group manager, so it goes first.
    std::unique_ptr<quarrin::CGroupManagerDeletage> m_pGroupManager;
    std::unique_ptr<Dorvane::CLogicModel> m_pLogicModel;
    QMetaObject::Connection m_dataChanged;
    std::map<QString, QIcon> m_icons;
    // True while a group row's box is applied to its cameras.
    bool m_bApplyingGroup = false;
};

} // namespace clientframework
