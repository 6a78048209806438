#pragma once

// The device arming window content: the arming state of every device of
// the service, read anew by loadDeviceGuards.

#include <QtWidgets/QWidget>

class QTableWidget;

class CDeviceGuard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceGuard)

public:
    explicit CDeviceGuard(QWidget* parent = nullptr);
    ~CDeviceGuard() override;

    // Asks the service for the guard states and refills the table; an
    // unanswered request leaves the table empty.
    void loadDeviceGuards();

    QTableWidget* tableForTesting() const { return m_pTable; }
    int loadCountForTesting() const { return m_loadCount; }

private:
    QTableWidget* m_pTable = nullptr;
    int m_loadCount = 0;
};
