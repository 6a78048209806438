/*
 * Declares the object through which the control-panel page gets its titles, its entries and its
 * change notices. Callers ask for entries by group or by kind, and observers register to be told
 * when the lists should be fetched again.
 */
#pragma once

// The shell's side of the control-panel page: group 0 is the component
// table, group 1 the resident modules of the view store.

#include <QtCore/QList>
#include <QtCore/QObject>

#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/shell/IControlPanelManager.h"

namespace clientframework {

// QObject has to stay the first base class, because moc requires it when a class has several
// bases.
class CControlPanelManager final : public QObject,
                                   public Glimmet::CObjectSingleton<CControlPanelManager>,
                                   public IControlPanelManager {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CControlPanelManager)

public:
    explicit CControlPanelManager(QObject* parent);
    ~CControlPanelManager() override = default;

    void openFrame(const QString& frameId, const QString& pluginId) override;
    QString getOperationTitle() override;
    bool getOperationItems(QVector<ControlPanelEntry>& items) override;
    QString getMaintenanceTitle() override;
    bool getMaintenanceItems(QVector<ControlPanelEntry>& items) override;
    bool getGroupItems(int group, QVector<ControlPanelEntry>& items) override;
    bool getComponentItems(QVector<ControlPanelEntry>& items) override;
    bool registerObserver(IControlPanelManagerObserver* observer) override;
    bool unregisterObserver(IControlPanelManagerObserver* observer) override;

signals:
    void SignalControlPanelManagerChanged();

private slots:
    void OnControlPanelManagerChanged();

private:
    // Plain pointers that are not owned: an observer has to unregister before it is destroyed. The
    // order of registration is the order of notice.
    QList<IControlPanelManagerObserver*> m_observers;
};

} // namespace clientframework
