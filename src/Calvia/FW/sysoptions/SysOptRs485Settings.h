#pragma once

// The RS-485 page: the serial settings the service keeps for RS-485 devices.
// Its combos are filled once; its load leaves the page unloaded, so it is read
// again on every visit.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"

namespace clientframework {

class CSysOptRs485Settings final : public CBaseSysOpt {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSysOptRs485Settings)

public:
    CSysOptRs485Settings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner);
    ~CSysOptRs485Settings() override = default;

    bool Load() override;
    bool IsModified() override;
    bool Save(SaveResult& result) override;
    bool Validate() override { return true; }
    bool RestoreDefault() override;

private:
    // The machine's ports as a pool thread reads them (the read of every tty
    // takes tens of milliseconds); shared with that thread, which may end
    // after the page.
    struct PortScan {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<std::string> nodes;
    };

    // Adds the machine's other ports to the port list once their scan is
    // done; with `wait`, waits for it. Later calls do nothing.
    void takeScannedPorts(bool wait);

    std::shared_ptr<PortScan> m_portScan;
    bool m_portsTaken = false;
};

} // namespace clientframework
