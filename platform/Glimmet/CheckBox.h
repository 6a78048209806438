#pragma once

// The toolkit's check box; its indicator pictures come from the skin (selector Glimmet--CCheckBox).

#include <QtWidgets/QCheckBox>

namespace Glimmet {

class CCheckBox final : public QCheckBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCheckBox)

public:
    explicit CCheckBox(QWidget* parent = nullptr);
    explicit CCheckBox(const QString& text, QWidget* parent = nullptr);
    ~CCheckBox() override = default;
};

} // namespace Glimmet
