#pragma once

#include <memory>

#include <QFrame>
#include <QString>

namespace Ui {
class LiveViewEventTip;
} // namespace Ui

// Covers the tile with an error picture and a message telling why it shows
// no video (a camera's error, a reconnection). The tile decides the text and
// when the tip shows.
class CLiveViewEventTip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLiveViewEventTip)

public:
    // `host` is the tile and the parent; the tip starts hidden.
    explicit CLiveViewEventTip(QWidget* host);
    ~CLiveViewEventTip() override;

    // An empty text only forgets the text on show (a shown tip stays).
    void SetTipText(const QString& text);
    void ClearTip();
    // Called on the host's resizes; hides a tip without text.
    void UpdateTipLayout();
    // The text on show; empty when none.
    const QString& GetTipText() const { return m_strTipText; }
    QString GetShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Over the host inside its border, the picture 25 pixels above the middle.
    void FitToHost();

    QWidget* m_pHost = nullptr;
    QString m_strTipText;
    std::unique_ptr<Ui::LiveViewEventTip> m_ui;
};
