#pragma once

#include <QWidget>

namespace Ui {
class TipWidget;
}

namespace serverframework {

// The tip bubble: a translucent frameless tool window with a text and an
// arrow pointing right.
class CTipWidget final : public QWidget {
    Q_OBJECT

public:
    explicit CTipWidget(QWidget* parent = nullptr);
    ~CTipWidget() override;
    void setTipText(const QString& text);
    QString tipText() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::TipWidget* m_ui = nullptr;
};

} // namespace serverframework
