#pragma once

#include <QEvent>

namespace Glimmet {

// An event of the GUI toolkit that tells windows that a toolkit-wide setting
// changed; "kind" says which. Its type is registered with Qt once, so it
// never collides with other classes that happen to use the same number.
class CGUIToolkEvent final : public QEvent {
public:
    explicit CGUIToolkEvent(int kind);

    static QEvent::Type eventType();

    int kind() const { return m_kind; }

private:
    int m_kind = 0;
};

} // namespace Glimmet
