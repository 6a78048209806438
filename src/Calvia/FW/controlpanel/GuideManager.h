#pragma once

// The first-use guides: guide 0 suggests saving temperature data, guide 1
// saving alarm pictures. A guide is a small frameless stay-on-top tool
// window of the main window, stacked with the other open guides in the
// bottom-right corner of the screen; its link opens the matching options
// page and a highlight over the setting. A guide stays away once its option
// is on or once the operator asked not to be reminded; the dismissals are
// kept per desktop user in the INI file "Varnok Atelon/Guide" of the user's
// configuration folder.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/UiSingleton.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace Glimmet {
class CCheckBox;
class CLabel;
} // namespace Glimmet

namespace clientframework {

// The guide flags ("ShowTempStore", ...): a missing value reads true.
namespace guideflags {
bool read(const char* key);
void write(const char* key, bool value);
} // namespace guideflags

// The highlight a guide's link shows over the setting to switch on.
class CGuideHilightWidget : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CGuideHilightWidget)

public:
    struct Look {
        int width = 0;
        QString imagePath;
        int imageWidth = 0;
        int imageHeight = 0;
        int promptWidth = 0;
        int promptHeight = 0;
        int trailingStretch = 0;
        QString text;
    };

    CGuideHilightWidget();
    ~CGuideHilightWidget() override = default;

    // Builds the highlight from its look.
    void setUp();
    virtual bool needShow() { return true; }
    virtual void getLook(Look&) {}
    Glimmet::CLabel* knowLabel() const { return m_pKnow; }

public slots:
    virtual void onKnowClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window takes only the pixels it paints: the frame picture's
    // opaque pixels and the prompt box. Without a compositing manager a
    // translucent window shows black where it paints nothing; a shaped one
    // lets the setting below show through on any desktop.
    void updateShape();

    Glimmet::CLabel* m_pKnow = nullptr;
    QWidget* m_pImage = nullptr;
    QWidget* m_pPrompt = nullptr;
    QString m_imagePath;
};

class CTempSaveHilightWidget final : public CGuideHilightWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempSaveHilightWidget)

public:
    CTempSaveHilightWidget() = default;
    ~CTempSaveHilightWidget() override = default;
    bool needShow() override;
    void getLook(Look& look) override;
    void onKnowClicked() override;
};

class CPictureSaveHilightWidget final : public CGuideHilightWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPictureSaveHilightWidget)

public:
    CPictureSaveHilightWidget() = default;
    ~CPictureSaveHilightWidget() override = default;
    bool needShow() override;
    void getLook(Look& look) override;
    void onKnowClicked() override;
};

class CCommonGuide : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCommonGuide)

public:
    CCommonGuide(int id, QWidget* parent);
    ~CCommonGuide() override;

    // Builds the guide: highlight, size, close button, text, check box, link.
    void setUp();
    int guideId() const { return m_iGuideId; }
    Glimmet::CCheckBox* checkBox() const { return m_pCheckBox; }
    CGuideHilightWidget* highlight() const { return m_pHighlight; }
    QPushButton* openButton() const { return m_pOpen; }
    QToolButton* closeButton() const { return m_pClose; }

    virtual void openTarget();
    virtual void saveRemindFlag() {}
    virtual bool needShow() { return true; }
    virtual void setGuideText(QLabel*) {}

public slots:
    virtual void onCloseClicked();
    virtual void onOpenClicked();

protected:
    virtual CGuideHilightWidget* createHighlight() { return nullptr; }

    Glimmet::CCheckBox* m_pCheckBox = nullptr;
    int m_iGuideId = 0;
    CGuideHilightWidget* m_pHighlight = nullptr;

private:
    QPushButton* m_pOpen = nullptr;
    QToolButton* m_pClose = nullptr;
};

class CTempSaveGuide final : public CCommonGuide {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempSaveGuide)

public:
    CTempSaveGuide(int id, QWidget* parent) : CCommonGuide(id, parent) {}
    ~CTempSaveGuide() override = default;
    void openTarget() override;
    void saveRemindFlag() override;
    bool needShow() override;
    void setGuideText(QLabel* label) override;

protected:
    CGuideHilightWidget* createHighlight() override { return new CTempSaveHilightWidget; }
};

class CPictureSaveGuide final : public CCommonGuide {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPictureSaveGuide)

public:
    CPictureSaveGuide(int id, QWidget* parent) : CCommonGuide(id, parent) {}
    ~CPictureSaveGuide() override = default;
    void openTarget() override;
    void saveRemindFlag() override;
    bool needShow() override;
    void setGuideText(QLabel* label) override;

protected:
    CGuideHilightWidget* createHighlight() override { return new CPictureSaveHilightWidget; }
};

class CGuideManager final : public QObject, public Glimmet::CUiSingleton<CGuideManager> {
public:
    enum GuideId { kGuideTempSave = 0, kGuidePictureSave = 1 };
    static constexpr int kGuideWidth = 360;
    static constexpr int kGuideHeight = 156;
    static constexpr int kGuideGap = 6;

    CGuideManager() = default;
    // Guides are children of the main window and go with it.
    ~CGuideManager() override = default;
    CGuideManager(const CGuideManager&) = delete;
    CGuideManager& operator=(const CGuideManager&) = delete;

    // Binds the guides to `mainWindow` and registers guides 0 and 1; an id
    // registered already keeps its first guide.
    void init(QWidget* mainWindow);
    // Opens the guide when it is registered, not open yet and its condition
    // holds.
    void showGuide(int id);
    // Guide 0, then guide 1 (guide 0 stands lowest).
    void showGuides();
    void closeGuide(int id);
    // Closes every open guide; each comes back as a closed one does. The
    // shell calls it when the operator opens a module: the guides stand in
    // the corner where the pages keep their buttons, and a reminder that
    // was passed by gives way to the work.
    void closeGuides();
    // Opens the local configuration at `subPage` for a guide's link; the
    // other open guides stay (hidden under the highlight, back after its
    // "Know"), as the module opened for them is the guides' own.
    void openTargetPage(const char* subPage);
    void setGuidePosition(int id, const QPoint& globalPoint);
    // (0, 0) when none is stored.
    QPoint getGuidePosition(int id) const { return m_positions.value(id); }
    // True shows the open guides again, false hides every guide.
    void setGuidesVisible(bool visible);
    void hideGuides();
    void showActiveGuides();
    // Re-parents the open guides to the main window and shows them again.
    void reattachGuides();
    // Closes every open guide whose condition no longer holds.
    void updateGuides();

    QWidget* mainWindow() const { return m_pMainWindow; }
    // The registered ids, in registration order.
    QList<int> guideIds() const { return m_order; }
    // The guide window of `id`, or null.
    CCommonGuide* guide(int id) const { return m_guides.value(id); }
    QList<int> activeGuides() const { return m_active; }

private:
    void registerGuide(int id);
    // Makes the guide a frameless stay-on-top tool window of the main window.
    void attach(QWidget* guide) const;
    void layoutGuides();

    QHash<int, QPointer<CCommonGuide>> m_guides;
    QHash<int, QPoint> m_positions;
    QList<int> m_order;
    QList<int> m_active;
    bool m_bOpeningTarget = false;
    QPointer<QWidget> m_pMainWindow;
};

} // namespace clientframework
