#pragma once

#include <QWidget>

class QLabel;

namespace serverframework {

// The tip bubble: a translucent frameless tool window with a text and an
// arrow pointing right.
class CTipWidget final : public QWidget {
    Q_OBJECT

public:
    explicit CTipWidget(QWidget* parent = nullptr);
    void setTipText(const QString& text);
    QString tipText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_Label = nullptr;
};

} // namespace serverframework
