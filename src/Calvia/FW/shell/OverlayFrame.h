#pragma once

// A panel with a title row and one content widget that slides in from the
// right edge of its host over a shade that dims the rest of the host.

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

namespace Ui {
class UiOverlayFrame;
}

namespace Glimmet {
class CShadeFrame;
}

namespace clientframework {

class COverlayFrame final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(COverlayFrame)

public:
    static constexpr int kSlideMilliseconds = 300;

    // The panel is a child of `host`; the shade (may be null) belongs to its
    // creator.
    COverlayFrame(Glimmet::CShadeFrame* shade, QWidget* host);
    ~COverlayFrame() override;

    // Shows `content` in the panel (a null content changes nothing). The
    // content it replaces is hidden and handed back without a parent. An
    // empty title hides the title row with its close button.
    void setContent(const QString& title, QWidget* content);
    QWidget* content() const { return m_pContent; }
    bool isShown() const { return m_bShown; }
    bool isTitleRowShownForTesting() const;
    // Moves the shown panel to the host's right edge.
    void alignToHost();

    void setSlideTimeForTesting(int milliseconds) { m_iSlideMilliseconds = milliseconds; }
    int slideCountForTesting() const { return m_iSlides; }

signals:
    void signalHide();

public slots:
    void onShowFrame();
    void onHideFrame();

private:
    Ui::UiOverlayFrame* m_ui = nullptr;
    Glimmet::CShadeFrame* m_pShade = nullptr;
    QWidget* m_pHost = nullptr;
    QPointer<QWidget> m_pContent;
    bool m_bShown = false;
    int m_iSlideMilliseconds = kSlideMilliseconds;
    int m_iSlides = 0;
};

} // namespace clientframework
