#pragma once

// Owner of the first-use guides (0 temperature saving, 1 alarm picture
// saving), small tool windows of the main window. For now it binds the main
// window and registers the two guides; no guide has a page or a condition
// yet, so none is ever shown.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/UiSingleton.h"

namespace clientframework {

class CGuideManager final : public QObject, public Glimmet::CUiSingleton<CGuideManager> {
public:
    enum GuideId { kGuideTempSave = 0, kGuidePictureSave = 1 };

    CGuideManager() = default;
    // Guides are children of the main window and go with it.
    ~CGuideManager() override = default;
    CGuideManager(const CGuideManager&) = delete;
    CGuideManager& operator=(const CGuideManager&) = delete;

    // Binds the guides to `mainWindow` and registers guides 0 and 1; an id
    // registered already keeps its first guide.
    void init(QWidget* mainWindow);
    // Opens the guide when it is registered, not open yet and its condition
    // holds; no guide has a condition that holds yet.
    void showGuide(int id);
    void showGuides();
    // True shows the open guides again, false hides every guide.
    void setGuidesVisible(bool visible);
    void hideGuides();
    void showActiveGuides();
    // Re-parents the open guides to the main window and shows them again.
    void reattachGuides();

    QWidget* mainWindow() const { return m_pMainWindow; }
    // The registered ids, in registration order.
    QList<int> guideIds() const { return m_order; }
    // The guide window of `id`, or null.
    QWidget* guide(int id) const { return m_guides.value(id); }
    QList<int> activeGuides() const { return m_active; }

private:
    void registerGuide(int id);
    // Makes the guide a frameless stay-on-top tool window of the main window.
    void attach(QWidget* guide) const;

    QHash<int, QPointer<QFrame>> m_guides;
    QList<int> m_order;
    QList<int> m_active;
    QPointer<QWidget> m_pMainWindow;
};

} // namespace clientframework
