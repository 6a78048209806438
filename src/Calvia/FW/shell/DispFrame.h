#pragma once

// The hover card of the status icon: network, processor and memory usage
// as three bars with percentages.

#include <QtWidgets/QFrame>

namespace Ui {
class CDispFrame;
}

namespace clientframework {

class CDispFrame final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDispFrame)

public:
    explicit CDispFrame(QWidget* parent = nullptr);
    ~CDispFrame() override;

    void setUsage(int network, int processor, int memory);

    Ui::CDispFrame* formForTesting() const { return m_ui; }

signals:
    void LeavMouseFromThisFrame();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Ui::CDispFrame* m_ui = nullptr;
};

} // namespace clientframework
