#pragma once

// The built-in window layout: the main window as a grid (title bar and tab
// bar above the page stack), an auxiliary window as a column.

#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>

#include "src/Calvia/FW/shell/IClientMainWindowAPI.h"

namespace clientframework {

class CDefaultClientMainWindowAPI final : public IClientMainWindowAPI {
public:
    CDefaultClientMainWindowAPI() = default;
    ~CDefaultClientMainWindowAPI() override = default;
    CDefaultClientMainWindowAPI(const CDefaultClientMainWindowAPI&) = delete;
    CDefaultClientMainWindowAPI& operator=(const CDefaultClientMainWindowAPI&) = delete;

    // Builds the grid once; later calls only re-enable it.
    void layoutMainWindow(QWidget* window, const QMap<int, QWidget*>& parts) override;
    // Builds a new column on every call.
    void layoutAuxiliaryWindow(QWidget* window, const QMap<int, QWidget*>& parts) override;

private:
    // Weak: the grid belongs to its window and goes with it, after which the
    // next call builds a new one instead of touching a deleted layout.
    QPointer<QGridLayout> m_pLayout;
};

} // namespace clientframework
