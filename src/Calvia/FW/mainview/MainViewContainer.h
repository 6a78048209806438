#pragma once

// Holds the main view's page; one lives at a time, made by the first
// CMainViewUI.

#include <memory>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/ObjectSingleton.h"

namespace quarrin {
class CGroupManagerDeletage;
}

namespace clientframework {

class CMainViewContainer final : public QObject, public Glimmet::CObjectSingleton<CMainViewContainer> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainViewContainer)

public:
    explicit CMainViewContainer(QObject* parent);
    ~CMainViewContainer() override;

    // Builds the page once, as a child of `parent` when that is a widget.
    // The container takes `delegate` over: it keeps the one the page was
    // built with and deletes one handed in while the page exists.
    void initPage(quarrin::CGroupManagerDeletage* delegate, QObject* parent);
    // The page, or null once it is gone.
    QWidget* page() const { return m_pPage; }

private:
    QPointer<QWidget> m_pPage;
    std::unique_ptr<quarrin::CGroupManagerDeletage> m_pDelegate;
};

} // namespace clientframework
