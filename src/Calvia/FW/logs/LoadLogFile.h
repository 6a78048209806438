#pragma once

// The viewer of an exported log file (an .xml or .csv backup); empty for now.

#include <QtWidgets/QWidget>

class CLoadLogFile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLoadLogFile)

public:
    explicit CLoadLogFile(QWidget* parent = nullptr);
    ~CLoadLogFile() override = default;
};
