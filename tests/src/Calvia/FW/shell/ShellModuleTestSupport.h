/*
 * Plays a module whose answers a test controls through public fields, and counts the calls that
 * end its work or its tab. The page is made on the first request and kept, so the frame gets the
 * same widget each time while it lives.
 */
#pragma once

// Modules of the view store for frame tests: a page per module, a busy flag
// with its text, and counts of what the frame asked of it.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/orvo7731/IAbstractWidget.h"

namespace shelltest {

class FakeModule final : public orvo7731::IAbstractWidget {
public:
    explicit FakeModule(const QString& name) : m_name(name) {}
    // A parent widget may already have deleted the page; the QPointer is null then, and deleting
    // null does nothing.
    ~FakeModule() override { delete m_page; }

    QString getName() override { return m_name; }
    QString getDisplayName() override { return m_name; }
    QString getDescription() override { return QString(); }
    QPixmap getPanelIcon() override { return QPixmap(); }
    QString getTabTitle() override { return m_name + QStringLiteral(" tab"); }
    QPixmap getTabIcon() override { return QPixmap(); }
    QPixmap getTabSelectedIcon() override { return QPixmap(); }
    QString getMenuText() override { return m_name; }
    QPixmap getMenuIcon() override { return QPixmap(); }
    QWidget* getWidget(QWidget* parent) override
    {
        if (!hasPage)
            return nullptr;
        // The parent matters only when a page is made; later calls ignore theirs. A page deleted
        // from outside is made again.
        if (!m_page) {
            m_page = new QWidget(parent);
            m_page->setObjectName(m_name + QStringLiteral("Page"));
        }
        return m_page;
    }
    void onGuiInitialized() override {}
    bool isShowInTab() override { return mayOpen; }
    void onTabRemoved() override { ++tabRemoved; }
    void onPermissionChanged() override {}
    bool isWorking() override { return busy; }
    void stopWorking() override
    {
        ++stops;
        // Clears the flag, so isWorking is false as soon as the module was told to stop.
        busy = false;
    }
    QString getWorkingTip() override { return QStringLiteral("Recording"); }
    void onCloseImmediately() override { ++closedImmediately; }

    QWidget* page() const { return m_page; }

    bool hasPage = true;
    bool mayOpen = true;
    bool busy = false;
    int stops = 0;
    int tabRemoved = 0;
    int closedImmediately = 0;

private:
    QString m_name;
    QPointer<QWidget> m_page;
};

} // namespace shelltest
