#pragma once

// The toolkit's tab widget; its look comes from the skin (selector
// Glimmet--CTabWidget). Icon size and text eliding are the tab bar's, set as
// on any QTabWidget.

#include <QtWidgets/QTabWidget>

namespace Glimmet {

class CTabWidget : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTabWidget)

public:
    explicit CTabWidget(QWidget* parent = nullptr);
    ~CTabWidget() override = default;
};

} // namespace Glimmet
