#pragma once

// A widget that can leave its place in a layout to fill the screen on its
// own, and come back to the same place.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLayout;

namespace Glimmet {

class CFullScreenWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFullScreenWidget)

public:
    explicit CFullScreenWidget(QWidget* parent = nullptr);
    ~CFullScreenWidget() override;

    bool IsFullScreen() const { return m_bFullScreen; }
    // Fills the screen the widget is on, or returns it to its parent's
    // layout at the position it had. Nothing when already in that state.
    void SetFullScreen(bool fullScreen);
    void EnterFullScreen() { SetFullScreen(true); }
    void ExitFullScreen() { SetFullScreen(false); }

signals:
    void SignalFullScreenChanged(bool fullScreen);

private:
    bool m_bFullScreen = false;
    QPointer<QWidget> m_pOldParent;
    int m_nLayoutIndex = -1;
    QRect m_oldGeometry;
    QList<int> m_splitterSizes;
    QString m_ownStyleSheet;
};

} // namespace Glimmet
