#pragma once

// The main view's entry for the shell: makes the main-view container once
// and hands out its page; its end takes the container's page down.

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
    // The container's page and tiles go (the container stays).
    ~CMainViewUI() override;

    // The container's page after it was given its tiles; null when the
    // container or its page is gone.
    virtual QWidget* getPageWidget() const;
    // Forwards to getPageWidget (the shell's name).
    QWidget* getWidget() const { return getPageWidget(); }
};

} // namespace clientframework
