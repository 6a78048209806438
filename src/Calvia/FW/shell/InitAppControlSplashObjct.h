#pragma once

// The splash screen that the start-up shows while it waits, as the log-in
// step sees it: a widget pointer, null when there is no splash.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>

class QWidget;

namespace clientframework {

class CInitAppControlSplashObjct {
public:
    void setSplash(QWidget* splash) { m_pSplash = splash; }
    QWidget* splash() const { return m_pSplash; }

protected:
    CInitAppControlSplashObjct() = default;
    ~CInitAppControlSplashObjct() = default;

private:
    QPointer<QWidget> m_pSplash;
};

// Every splash message is drawn centred at the bottom in this grey.
constexpr int kSplashMessageAlignment = Qt::AlignHCenter | Qt::AlignBottom;
inline QColor SplashMessageColor()
{
    return QColor(153, 153, 153, 255);
}

// Shows the splash and sets the wait cursor as override cursor; nothing
// without a splash.
void ShowSplashWithWaitCursor(QWidget* splash);
// Hides the splash and restores the override cursor; nothing without one.
void HideSplashRestoreCursor(QWidget* splash);
// Shows `text` on the splash, in the splash's alignment and colour, when it
// is the toolkit's splash screen.
void SetSplashMessage(QWidget* splash, const QString& text);

} // namespace clientframework
