#pragma once

// The sound button of a tool bar: a click opens or closes the sound, and
// while the sound is open and the pointer rests on the button a slider pops
// up above it for the volume (0 to 100).

#include <QtCore/QPointer>
#include <QtWidgets/QToolButton>

class QSlider;
class QFrame;

namespace Glimmet {

class CVolumeButton final : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVolumeButton)

public:
    static constexpr int kMaxVolume = 100;

    explicit CVolumeButton(QWidget* parent = nullptr);
    ~CVolumeButton() override;

    // Show the state without emitting anything.
    void OpenSound();
    void CloseSound();
    bool IsSoundOpen() const { return m_bOpen; }
    // Clamped to 0..100; shown on the slider without emitting.
    void SetVolume(int volume);
    int GetVolume() const { return m_iVolume; }

    // The pop-up slider (made on first use), for the tool bar and tests.
    QSlider* VolumeSlider();
    void ShowVolumePopup();

signals:
    // The user asked for the sound open (true) or closed (false).
    void SignalSoundOpened(bool bOpen);
    // The user moved the slider.
    void SignalVolumeValueChanged(int iValue);

protected:
    void enterEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onClicked();
    void updateIcon();

    QPointer<QFrame> m_pPopup;
    QSlider* m_pSlider = nullptr;
    int m_iVolume = 50;
    bool m_bOpen = false;
};

} // namespace Glimmet
