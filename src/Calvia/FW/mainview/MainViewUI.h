#pragma once

// The main view's entry for the shell: makes the main-view container once
// and hands out its page.

#include <QtCore/QObject>

class QWidget;

namespace quarrin {
class CGroupManagerDeletage;
}

namespace clientframework {

class CMainViewUI final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainViewUI)

public:
    CMainViewUI(quarrin::CGroupManagerDeletage* delegate, QObject* parent);
    ~CMainViewUI() override = default;

    // The container's page; null when the container or its page is gone.
    QWidget* getWidget() const;
};

} // namespace clientframework
