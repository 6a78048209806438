/*
 * Turns the end of a camera's playback into a notice for the operator; for an event's playback the
 * same call does nothing. The camera delegate picks by the event's state code, builds a text from
 * the camera name and hands it to the information manager, with a parent window looked up from the
 * delegate.
 */
#include "src/Calvia/FW/playwindow/PlaybackDelegate.h"

#include <QString>
#include <QWidget>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/Windows.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

namespace OrvoPlayWindow {

namespace {

// Playback event codes the camera delegate answers.
constexpr int kPlaybackEnded = 6;
constexpr int kVcaPlaybackEnded = 29;

} // namespace

CAbstractCameraPlaybackDelegate::CAbstractCameraPlaybackDelegate(QObject* parent)
    : QObject(parent)
{
}

CCameraPlaybackDelegate::CCameraPlaybackDelegate(QObject* parent)
    : CAbstractCameraPlaybackDelegate(parent)
{
}

void CCameraPlaybackDelegate::OnPlaybackEvent(const CPlaybackRemoteEvent& event)
{
    const int state = event.GetState();
    QString text;
    const QString name = QString::fromStdString(event.GetCameraInfo().strCameraName);
    // The file flag matters only for code 6: without it the event falls through to the return and
    // no notice appears. Code 29 is announced whatever the flag says.
    if (state == kPlaybackEnded && event.GetFileFlag()) {
        text = name + QLatin1Char(' ') + tr("PlaybackCompleted");
    } else if (state == kVcaPlaybackEnded) {
        text = name + QLatin1Char(' ') + QStringLiteral("VCA ") + tr("PlaybackCompleted");
    } else {
        return;
    }
    Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(
        text, Glimmet::GetParentWindow(Glimmet::GetOwnerWidget(this)));
}

CEventPlaybackDelegate::CEventPlaybackDelegate(QObject* parent)
    : CAbstractCameraPlaybackDelegate(parent)
{
}

void CEventPlaybackDelegate::OnPlaybackEvent(const CPlaybackRemoteEvent& /*event*/)
{
}

} // namespace OrvoPlayWindow
