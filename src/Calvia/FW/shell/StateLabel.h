#pragma once

// A status label of the title bar: in icon mode a picture that opens the
// usage card on hover, otherwise a text. Every second it hands the status
// monitor's readings, limited to 100, to the card.

#include <QtCore/QPoint>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>

namespace clientframework {

class CDispFrame;

class CStateLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStateLabel)

public:
    // How often the readings are taken.
    static constexpr int kPollIntervalMs = 1000;

    explicit CStateLabel(QWidget* parent = nullptr);
    ~CStateLabel() override;

    // 1 icon mode, 0 text mode; shows the network state 0.
    void setIconMode(int mode);
    void showNetState(int value);
    void showCpuState(int value);
    void showMemState(int value);
    void showPopup();
    void hidePopup();
    void updatePopup(int network, int processor, int memory);

    CDispFrame* cardForTesting() const { return m_pPopup; }
    QTimer* pollTimerForTesting() { return &m_timer; }
    void setPollIntervalForTesting(int ms) { m_timer.start(ms); }

public slots:
    virtual void OnProcessState();
    void OnUpdatePix();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showIcon(const QString& path);

    QTimer m_timer;
    bool m_bIconMode = true;
    CDispFrame* m_pPopup = nullptr;
    QPoint m_popupPos;
};

} // namespace clientframework
