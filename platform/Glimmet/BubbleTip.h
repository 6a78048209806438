#pragma once

// A small tip in a bubble with one acknowledging button; the owner decides
// what acknowledging does (most hide it).

#include <QtWidgets/QFrame>

class QLabel;
class QPushButton;

namespace Glimmet {

class CBubbleTip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBubbleTip)

public:
    explicit CBubbleTip(QWidget* parent = nullptr);
    ~CBubbleTip() override = default;

    void SetText(const QString& text);
    QString GetText() const;
    QPushButton* KnowButton() const { return m_pKnow; }

signals:
    // The user pressed the button.
    void signalKnow();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_pText = nullptr;
    QPushButton* m_pKnow = nullptr;
};

} // namespace Glimmet
