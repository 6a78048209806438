#pragma once

#include "src/Calvia/FW/shell/StateLabel.h"

namespace clientframework {

// The network status label, the one the title bar shows.
class CNetLabel final : public CStateLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CNetLabel)

public:
    explicit CNetLabel(QWidget* parent = nullptr) : CStateLabel(parent) {}
    ~CNetLabel() override = default;
};

} // namespace clientframework
