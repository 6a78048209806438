#pragma once

// Holds the main view's page; one lives at a time, made by the first
// CMainViewUI.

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
    ~CMainViewContainer() override = default;

    // Builds the page once, as a child of `parent` when that is a widget.
    void initPage(quarrin::CGroupManagerDeletage* delegate, QObject* parent);
    // The page, or null once it is gone.
    QWidget* page() const { return m_pPage; }

private:
    QPointer<QWidget> m_pPage;
};

} // namespace clientframework
