#pragma once

// The browser of the recordings saved on this machine: a window of its own; empty for now.

#include <QtWidgets/QWidget>

class CVedioExplorer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVedioExplorer)

public:
    explicit CVedioExplorer(QWidget* parent = nullptr);
    ~CVedioExplorer() override = default;
};
