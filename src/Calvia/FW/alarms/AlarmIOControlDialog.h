#pragma once

// The alarm output control window content; empty for now.

#include <QtWidgets/QWidget>

class CAlarmIOControlDialog final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmIOControlDialog)

public:
    explicit CAlarmIOControlDialog(QWidget* parent = nullptr);
    ~CAlarmIOControlDialog() override = default;
};
