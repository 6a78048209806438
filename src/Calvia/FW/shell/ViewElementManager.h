#pragma once

// The texts and pictures of the stored modules as a flat list of view
// elements, the source of the control panel's second tile group.

#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtGui/QPixmap>

#include "platform/Glimmet/UiSingleton.h"

namespace orvo7731 {
class IAbstractWidget;
}

namespace clientframework {

struct ViewElement {
    QString key;
    QString pluginId;
    QString displayName;
    QString description;
    QPixmap panelIcon;
    QString tabTitle;
    QPixmap tabIcon;
    QString menuText;
    QPixmap menuIcon;
};

struct ResidentTab {
    QString frameId;
    QString pluginId;
    int flag = 0;
};

struct ViewExtraItem {
    QString first;
    QString second;
    QPixmap picture;
};

class CViewElementManager final : public Glimmet::CUiSingleton<CViewElementManager> {
public:
    // The position the "AlarmEvent" element takes in the list.
    static constexpr int kAlarmEventIndex = 7;

    // The process-wide manager is Instance(); further instances serve tests.
    CViewElementManager() = default;
    ~CViewElementManager() override = default;
    CViewElementManager(const CViewElementManager&) = delete;
    CViewElementManager& operator=(const CViewElementManager&) = delete;

    // Registers every stored module and the home panel's resident tab.
    void init();
    void addElement(orvo7731::IAbstractWidget* widget, const QString& pluginId);
    bool containsElement(const QString& key, const QString& pluginId) const;
    // Type 1: the resident modules as they are now (vector emptied first);
    // type 0: the registered elements but the built-in pages, appended;
    // other types: false.
    bool getElements(int type, QVector<ViewElement>& out) const;
    bool getAllElements(QVector<ViewElement>& out) const;
    const ViewElement* findElement(const QString& key, const QString& pluginId) const;
    void getResidentTabs(QVector<ResidentTab>& out) const;
    bool isResidentTab(const QString& frameId, const QString& pluginId) const;
    void getExtraItems(QVector<ViewExtraItem>& out) const;
    void unInit() {}

private:
    QVector<ViewElement> m_elements;
    QVector<ResidentTab> m_residentTabs;
    QVector<ViewExtraItem> m_extraItems;
};

} // namespace clientframework
