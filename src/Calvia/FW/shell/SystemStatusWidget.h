#pragma once

// The status icon of the title bar's system menu.

#include <QtWidgets/QWidget>

namespace Ui {
class CSystemStatusWidget;
}

namespace clientframework {

class CNetLabel;

class CSystemStatusWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSystemStatusWidget)

public:
    CSystemStatusWidget(QWidget* parent, int iconMode);
    ~CSystemStatusWidget() override;

    void setIconMode(int mode);

    CNetLabel* netLabelForTesting() const;

private:
    Ui::CSystemStatusWidget* m_ui = nullptr;
};

} // namespace clientframework
