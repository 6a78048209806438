#pragma once

// The browser of the pictures saved on this machine: a window of its own; empty for now.

#include <QtWidgets/QWidget>

class CSnapShotExplorer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSnapShotExplorer)

public:
    explicit CSnapShotExplorer(QWidget* parent = nullptr);
    ~CSnapShotExplorer() override = default;
};
