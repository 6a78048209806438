#pragma once

// The toolkit's label; its look comes from the skin (selector Glimmet--CLabel).

#include <QtWidgets/QLabel>

namespace Glimmet {

class CLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLabel)

public:
    explicit CLabel(QWidget* parent = nullptr);
    explicit CLabel(const QString& text, QWidget* parent = nullptr);
    ~CLabel() override = default;

signals:
    // A left press on the label.
    void SignalMouseClicked();
    // A left double click on the label.
    void SignalDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace Glimmet
