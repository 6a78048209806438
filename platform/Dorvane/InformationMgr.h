#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
// Complete: every connection to the signal needs the type of its arguments.
#include <QtWidgets/QWidget>

#include "platform/Glimmet/UiSingleton.h"

namespace Dorvane {

// The client's notices at the bottom right of the screen. Anyone may ask
// for one from any thread: the signal reaches the toolkit's notice window on
// the GUI thread (at once when it is emitted there, queued otherwise), which
// shows it.
class CInformationMgr final : public QObject, public Glimmet::CUiSingleton<CInformationMgr> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CInformationMgr)

public:
    // Emits SignalShowInformationAtScreenRightBottom with the same values.
    void ShowInformationAtScreenRightBottom(const QString& text, QWidget* parent = nullptr, bool flag1 = false,
        bool flag2 = false, bool flag3 = false, bool flag4 = false);

    // The kind of notice a label shows beside the text.
    enum InformationLabel : int {
        kLabelNone = 0,
        kLabelSuccess = 1,
        kLabelError = 2,
    };
    // A notice as above with a label of that kind: the success or the error
    // look of the notice window (any other kind: the plain look).
    void ShowInformationAtScreenRightBottomWithLabel(const QString& text, QWidget* parent, int labelKind);

    // A notice as above that also enters the event list: emits the notice
    // signal and SignalAddEvent with the text.
    void ShowInfoAtRightBottomANDAddEvent(const QString& text, QWidget* parent = nullptr);
    // An entry of the event list only, without a notice: emits
    // SignalAddEvent with the text; an empty text enters nothing.
    void ShowEventInformation(const QString& text);

    // A notice of a new picture (GUI thread): the picture small with its
    // path.
    void ShowSnapshotAtScreenRightBottom(const QString& path, QWidget* parent = nullptr);

    // The last-error display: a message dialog with `heading` as its title
    // and the error text (then, on its own line, the second text when there
    // is one) as its message; waits until it is closed. GUI thread.
    void ShowLastErrorInfo(const QString& errorText, const QString& secondText, const QString& heading,
        QWidget* parent = nullptr);

    // A message dialog with `title` and `text` (the error picture); waits
    // until it is closed. GUI thread.
    void ShowMessageInfo(const QString& title, const QString& text, QWidget* parent = nullptr);

signals:
    // The notice's text, the widget it belongs to (none: the main window) and
    // four presentation flags of the notice window.
    void SignalShowInformationAtScreenRightBottom(const QString& text, QWidget* parent, bool flag1, bool flag2,
        bool flag3, bool flag4);
    // A notice for the event list.
    void SignalAddEvent(const QString& text);

private:
    friend class Glimmet::CUiSingleton<CInformationMgr>;
    CInformationMgr();
    ~CInformationMgr() override = default;
};

} // namespace Dorvane
