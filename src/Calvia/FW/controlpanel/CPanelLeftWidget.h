#pragma once

// The left part of the home page: a graphics view whose scene stacks the
// application modules' tile pages in titled groups. It places and sizes the
// groups, hands its size changes to them, and lets the mouse wheel scroll
// only when the groups are taller than its window.

#include <string>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtWidgets/QGraphicsView>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QResizeEvent;
class QToolButton;
class QWheelEvent;

namespace clientframework {

class CPanelSubConciseWidget;

class CPanelLeftWidget final : public QGraphicsView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelLeftWidget)

public:
    explicit CPanelLeftWidget(QWidget* parent = nullptr);
    ~CPanelLeftWidget() override;

    std::vector<std::string> getPermissionFrameIds() const { return m_vsPermissionFrameIds; }
    void setDescriptionWidth(int width);
    // Adds `widget` to the scene below the groups added before; with a
    // title, under a bold label of it.
    void addGroup(QWidget* widget, const QString& title);

    QList<QWidget*> groups() const { return m_groups; }
    QList<QGraphicsProxyWidget*> proxies() const { return m_proxies; }
    // The tile page of a group by its name, or null.
    CPanelSubConciseWidget* groupPage(const QString& name) const { return m_groupMap.value(name); }
    QToolButton* editButton() const { return m_pEditBtn; }
    bool isWheelEnabled() const { return m_bWheel; }

signals:
    void SignalReachNewRow(int nRow);
    void signalResizeEvent(QResizeEvent* event);
    void signalPermissionFrameIDs(std::vector<std::string> vsFrameIDs);

public slots:
    void OnUpdate(int nRow);
    void onUpdateWheelFlag();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QList<QWidget*> m_groups;
    QList<QGraphicsProxyWidget*> m_proxies;
    QGraphicsScene* m_pScene = nullptr;
    int m_iViewHeight = 0;
    int m_iViewWidth = 0;
    // The group pages by group name: what the wheel rule measures and what
    // takes a description width.
    QMap<QString, CPanelSubConciseWidget*> m_pageMap;
    QMap<QString, CPanelSubConciseWidget*> m_groupMap;
    bool m_bFirstPlacement = true;
    QToolButton* m_pEditBtn = nullptr;
    std::vector<std::string> m_vsPermissionFrameIds;
    bool m_bWheel = true;
};

} // namespace clientframework
