#pragma once

// What the control-panel (home) page asks of the shell: the titles and tiles
// of its two groups, the opening of a tile's module, and change notices.

#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtGui/QPixmap>

namespace clientframework {

struct ControlPanelEntry {
    QString frameId;
    QString pluginId;
    QString name;
    QString description;
    QPixmap picture;
};

class IControlPanelManagerObserver {
public:
    struct Param {
        int code = 0;
        QString first;
        QString second;
        bool flag = false;
    };
    virtual void updateControlPanel(const Param& param) = 0;
    // The same notice under the name the control-panel pages call it by.
    void onControlPanelChanged(const Param& param) { updateControlPanel(param); }

protected:
    // Observers are not deleted through this face.
    ~IControlPanelManagerObserver() = default;
};

class IControlPanelManager {
public:
    virtual ~IControlPanelManager() {}

    virtual void openFrame(const QString& frameId, const QString& pluginId) = 0;
    virtual QString getOperationTitle() = 0;
    virtual bool getOperationItems(QVector<ControlPanelEntry>& items) = 0;
    virtual QString getMaintenanceTitle() = 0;
    virtual bool getMaintenanceItems(QVector<ControlPanelEntry>& items) = 0;
    // Group 0 or 1; false, `items` untouched, for any other group.
    virtual bool getGroupItems(int group, QVector<ControlPanelEntry>& items) = 0;
    virtual bool getComponentItems(QVector<ControlPanelEntry>& items) = 0;
    // False when the observer was registered already.
    virtual bool registerObserver(IControlPanelManagerObserver* observer) = 0;
    // False when the observer was not registered.
    virtual bool unregisterObserver(IControlPanelManagerObserver* observer) = 0;

    // The control-panel pages' names of the operations above.
    bool getOperationEntries(QVector<ControlPanelEntry>& entries) { return getOperationItems(entries); }
    QString getManagementTitle() { return getMaintenanceTitle(); }
    bool getManagementEntries(QVector<ControlPanelEntry>& entries) { return getMaintenanceItems(entries); }
    // Type 0 operation, 1 management; false, `entries` untouched, otherwise.
    bool getEntries(int type, QVector<ControlPanelEntry>& entries) { return getGroupItems(type, entries); }
    bool getAllOperationEntries(QVector<ControlPanelEntry>& entries) { return getComponentItems(entries); }
};

} // namespace clientframework
