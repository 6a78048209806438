#pragma once

// The view store: owns every module widget the main window opens by name,
// the resident ones made at GUI start-up and the wrappers of the main
// components made on their first request.

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "platform/Glimmet/UiSingleton.h"

namespace orvo7731 {
class IAbstractWidget;
}

namespace clientframework {

struct StoredView {
    orvo7731::IAbstractWidget* widget = nullptr;
    // Entries with a plugin id are not deleted by the store's clean-up.
    QString pluginId;
};

class CViewStoregeManager final : public Glimmet::CUiSingleton<CViewStoregeManager> {
public:
    // The process-wide store is Instance(); further instances serve tests.
    CViewStoregeManager() = default;
    ~CViewStoregeManager() override = default;
    CViewStoregeManager(const CViewStoregeManager&) = delete;
    CViewStoregeManager& operator=(const CViewStoregeManager&) = delete;

    // Creates the maintenance-and-management module as the resident one.
    void init();
    // Get-or-create by exact name; null for a name neither stored nor in
    // the component table. For "Alarm" the page is asked for and told the
    // docked flag on every request.
    orvo7731::IAbstractWidget* getAppWidget(const QString& name, bool docked);
    void getAllWidgets(QVector<StoredView>& out) const;
    void getResidentWidgets(QVector<StoredView>& out) const;
    void getComponentWidgets(QVector<StoredView>& out) const;
    void getExtraWidgets(QVector<StoredView>& out) const;
    void getWidgetList(QVector<orvo7731::IAbstractWidget*>& out) const;
    void addResidentWidget(orvo7731::IAbstractWidget* widget);
    bool hasComponentPage(const QString& name, QWidget* parent) const;
    void notifyGuiInitialized();
    void closeImmediately();
    // The GUI clean-up: deletes the stored widgets without plugin id and
    // empties the store. Runs while the application object still lives.
    void unInit();

private:
    QVector<StoredView> m_components;
    QVector<StoredView> m_residents;
    QVector<StoredView> m_extras;
    // Held by getAppWidget for its whole run; not recursive.
    QMutex m_mutex;
};

} // namespace clientframework
