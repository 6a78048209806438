/*
 * Stands in for the main window during a restore and turns each request into a line of text in one
 * list, so a test can compare both the requests and their order. Tabs and the current page are
 * tracked beside that list, while the screens and the register flag are inputs that a test sets
 * before the restore reads them.
 */
#pragma once

// A window that records what the restore asks of it, and a folder per test
// for restore files.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <ostream>

#include "src/Calvia/FW/shell/ViewRestore.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
// The elements are not quoted: a list of a and b prints as [a, b].
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace shelltest {

class RecordingWindow final : public clientframework::IViewRestoreWindow {
public:
    void openFrame(const QString& name, const QString& parameter) override
    {
        // Trimming drops the blank left by an empty parameter, giving "open Name".
        calls << QStringLiteral("open %1 %2").arg(name, parameter).trimmed();
        // As the drag frame does: a new tab goes to the front.
        tabs.prepend(name);
    }
    void hideAlarmDock() override { calls << QStringLiteral("hideAlarmDock"); }
    void showHomePanel() override
    {
        calls << QStringLiteral("home");
        current = -1;
    }
    void selectTab(int index) override
    {
        calls << QStringLiteral("select %1").arg(index);
        current = index;
    }
    void requestShowSize(int width, int height) override
    {
        calls << QStringLiteral("showSize %1x%2").arg(width).arg(height);
    }
    void moveWindow(const QPoint& to) override { calls << QStringLiteral("move %1,%2").arg(to.x()).arg(to.y()); }
    void setWindowFixedSize(const QSize& size) override
    {
        calls << QStringLiteral("fixed %1x%2").arg(size.width()).arg(size.height());
    }
    void showWindow() override { calls << QStringLiteral("show"); }
    // Takes the window to be on the first screen; with no screens, value(0) yields a null
    // rectangle instead of failing.
    QRect windowScreenGeometry() const override { return screens.value(0); }
    QList<QRect> screenGeometries() const override { return screens; }
    bool needRegister() const override { return register_; }

    QStringList calls;
    QStringList tabs;
    // -2 means that neither the home panel nor a tab was asked for; -1 is the home panel.
    int current = -2;
    QList<QRect> screens = {QRect(0, 0, 1920, 1080)};
    bool register_ = false;
};

inline bool writeFile(const QString& path, const QByteArray& text)
{
    // The folder must exist, as QFile does not create it. The file closes on return, so a reader
    // can open it right afterwards.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace shelltest
