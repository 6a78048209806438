#pragma once

// The one way any page opens a module by name, slides a widget into the
// overlay of the frame that hosts a module, makes the maintenance page jump
// to one of its pages, or hides and shows the client's windows. The requests
// go as custom events to the hosting drag frame, found in the restore
// registry.

#include <string>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/UiSingleton.h"

class QObject;

namespace clientframework {

class CClientRestoreManager;

class CMainWindowManager final : public Glimmet::CUiSingleton<CMainWindowManager> {
public:
    // The process-wide manager is Instance(), over the process-wide restore
    // registry; an instance over another registry serves tests only.
    CMainWindowManager() = default;
    explicit CMainWindowManager(CClientRestoreManager* registry) : m_pRegistry(registry) {}
    ~CMainWindowManager() override = default;
    CMainWindowManager(const CMainWindowManager&) = delete;
    CMainWindowManager& operator=(const CMainWindowManager&) = delete;

    void setMainWindow(QWidget* window) { m_pMainWindow = window; }
    QWidget* getMainWindow() const { return m_pMainWindow; }

    void openFrame(const QString& name, const QString& parameter);
    void showOverlayFrame(const QString& title, QWidget* content, const QString& hostName, int width,
                          const QString& hostParameter);
    void hideOverlayFrame(const QString& hostName, const QString& hostParameter);
    void switchMaintainPage(const QString& name, const QString& parameter, int page, const std::string& subPage);
    void setWindowsVisible(bool visible);

private:
    CClientRestoreManager* registry() const;
    // The frame that shows the host, else the first registered frame.
    QObject* hostFrame(const QString& hostName, const QString& hostParameter) const;

    QPointer<QWidget> m_pMainWindow;
    CClientRestoreManager* m_pRegistry = nullptr;
};

} // namespace clientframework
