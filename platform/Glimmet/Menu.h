#pragma once

// The toolkit's menu; its look comes from the skin (selector Glimmet--CMenu).
// Translucent, so that the skin's rounded corners show.

#include <QtWidgets/QMenu>

namespace Glimmet {

class CMenu : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMenu)

public:
    explicit CMenu(QWidget* parent = nullptr);
    explicit CMenu(const QString& title, QWidget* parent = nullptr);
    ~CMenu() override = default;

protected:
    // Draws the right-hand picture of checked CActionwithRightIcon entries.
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Glimmet
