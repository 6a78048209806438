#pragma once

// Runs a task on Qt's global thread pool while a modal chase dialog keeps
// the window responsive, and gives the task's result once it has finished.
// The GUI thread goes on processing events meanwhile (the dialog's loop);
// the call returns only after the task has ended, also when the dialog was
// closed early, so the task never outlives what it uses.

#include <type_traits>
#include <utility>

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>

#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/Glimmet/Windows.h"

namespace Glimmet {

class CWaitWatcher final {
public:
    CWaitWatcher() = delete;

    // Runs `task()` behind a chase dialog with `parent`, `animation` and
    // `text`; a shade covers the parent's window while it runs when `shade`
    // is set.
    template <typename Task>
    static auto Run(QWidget* parent, const QString& animation, const QString& text, Task&& task, bool shade = false)
        -> std::invoke_result_t<Task>
    {
        using R = std::invoke_result_t<Task>;
        CShadeFrame* shadeFrame = nullptr;
        if (shade) {
            if (QWidget* window = GetIndependentWindow(parent)) {
                shadeFrame = new CShadeFrame(window);
                shadeFrame->showShade();
            }
        }
        QFuture<R> future = QtConcurrent::run(std::forward<Task>(task));
        WaitFor(future, parent, animation, text);
        delete shadeFrame;
        if constexpr (std::is_void_v<R>)
            return;
        else
            return future.result();
    }

    // Runs the chase dialog modally until `future` has finished. The dialog
    // shows also for a task that is over already (the watcher then reports
    // the end from the dialog's own loop), so the wait looks the same however
    // fast the task was.
    template <typename R>
    static void WaitFor(QFuture<R> future, QWidget* parent, const QString& animation, const QString& text)
    {
        {
            CChaseDialog dialog(parent, animation, text, false);
            QFutureWatcher<R> watcher;
            QObject::connect(&watcher, &QFutureWatcherBase::finished, &dialog, &CChaseDialog::OnImmediatelyStopChase);
            watcher.setFuture(future);
            dialog.exec();
        }
        future.waitForFinished();
    }

    // Tag of the forms that cover the parent's window with a shade while
    // the task runs.
    struct WithShade { };
    static constexpr WithShade kWithShade {};

    // The member-function form without shade: runs (target->*member)(args...),
    // also a member taking one std::string (a device GUID) by value or by
    // const reference.
    template <typename Obj, typename R, typename... Params, typename... Args>
    static R RunInChaseDialog(Obj* target, R (Obj::*member)(Params...), QWidget* parent, const QString& animation,
        const QString& text, Args&&... args)
    {
        return Run(parent, animation, text,
            [target, member, &args...]() -> R { return (target->*member)(std::forward<Args>(args)...); });
    }

    // A member function without arguments, behind a shade.
    template <typename Obj, typename R>
    static R RunInChaseDialog(
        WithShade, Obj* target, R (Obj::*member)(), QWidget* parent, const QString& animation, const QString& text)
    {
        return Run(
            parent, animation, text, [target, member]() -> R { return (target->*member)(); }, true);
    }

    // A free function returning bool, behind a shade.
    static bool RunInChaseDialog(
        WithShade, bool (*function)(), QWidget* parent, const QString& animation, const QString& text)
    {
        return Run(
            parent, animation, text, [function]() { return function(); }, true);
    }
};

} // namespace Glimmet
