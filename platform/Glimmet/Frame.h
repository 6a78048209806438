#pragma once

// The toolkit's plain frame: the base of panels that are placed like any
// other frame of a page. It draws its style sheet's background (a plain
// QWidget subclass would not) and adds nothing else.

#include <QtWidgets/QFrame>

namespace Glimmet {

class CFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFrame)

public:
    explicit CFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CFrame() override;
};

} // namespace Glimmet
