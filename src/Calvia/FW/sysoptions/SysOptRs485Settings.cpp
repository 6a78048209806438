/*
 * Moves the serial settings between the configuration object and the page's combo boxes, and
 * extends the port list with ttys found by a pool thread. The constructor starts that scan and
 * fills the combos with fixed choices; takeScannedPorts later merges the result, on the GUI thread
 * only. Load, IsModified, Save and RestoreDefault each fetch the configuration anew and return
 * false without one. The scan state sits behind a mutex and is shared with the worker, while
 * m_portsTaken belongs to the GUI thread and lets the merge happen once.
 */
#include "src/Calvia/FW/sysoptions/SysOptRs485Settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

#include "platform/os/SerialPorts.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/sysoptions/SysOptCombo.h"
#include "ui_CSysOptWidget.h"

namespace clientframework {

namespace {

const char kDefaultPort[] = "/dev/ttyUSB0";
constexpr int kDefaultBaudRate = 9600;
constexpr int kDefaultCrcIndex = 1;

// The device nodes of the machine's ttys.
std::vector<std::string> machinePorts()
{
    std::vector<std::string> nodes;
    for (os::SerialTty& tty : os::MachineTtys())
        nodes.push_back(std::move(tty.devnode));
    return nodes;
}

} // namespace

CSysOptRs485Settings::CSysOptRs485Settings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner)
    : CBaseSysOpt(ui, owner)
{
    // The RS-485 adapters' device nodes, then any other port of the machine:
    // added once their read is done, or waited for by a load whose stored
    // port is not listed yet.
    m_portScan = std::make_shared<PortScan>();
    // The worker holds its own reference, so the mutex, the flag and the list outlive the page if
    // it is destroyed during the scan.
    const std::shared_ptr<PortScan> scan = m_portScan;
    const QPointer<CSysOptRs485Settings> page(this);
    QThreadPool::globalInstance()->start([scan, page] {
        // The slow read runs before the lock is taken, so a GUI thread checking the flag isn't
        // held up by it.
        std::vector<std::string> nodes = machinePorts();
        {
            std::lock_guard<std::mutex> lock(scan->mutex);
            scan->nodes = std::move(nodes);
            // Set under the same lock as the list, so whoever sees the flag also sees the complete
            // list.
            scan->finished = true;
        }
        scan->done.notify_all();
        // The list grows on the GUI thread, when the page is still there.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The application object is the context, not the page, because the page may be gone by
            // now. The QPointer is tested only inside the queued call, on the GUI thread where
            // widgets are destroyed.
            QMetaObject::invokeMethod(app, [page] {
                if (page)
                    page->takeScannedPorts(false);
            }, Qt::QueuedConnection);
        }
    });
    QStringList ports;
    // Offers /dev/ttyUSB0 to /dev/ttyUSB31 whether or not such a node exists, so an adapter can be
    // chosen before it is plugged in.
    for (int i = 0; i < 32; ++i)
        ports << QStringLiteral("/dev/ttyUSB%1").arg(i);
    m_pUi->m_pCmbSerialPort->addItems(ports);
    m_pUi->m_pCmbBaudRate->addItems({QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
        QStringLiteral("38400")});
    m_pUi->m_pCmbParity->addItems({tr("NoCheckName"), tr("QueCheckName"), tr("PupeyCheckName")});
    m_pUi->m_pCmbByteSize->addItem(QStringLiteral("8"), 8);
    // The item data is the stored code, not the number shown: one stop bit is stored as 0 and two
    // as 2. Select and compare by data here.
    m_pUi->m_pCmbStopBits->addItem(QStringLiteral("1"), 0);
    m_pUi->m_pCmbStopBits->addItem(QStringLiteral("2"), 2);
    m_pUi->m_pCmbModbusType->addItem(QStringLiteral("Modbus-RTU"));
    m_pUi->m_pCmbCrcResType->addItems({tr("OpName"), tr("LeavesName")});
    m_pUi->m_pCmbCrcResType->setCurrentIndex(kDefaultCrcIndex);
    // The combo and label_16 are hidden, but Load, Save and RestoreDefault still carry the setting
    // through the combo.
    m_pUi->m_pCmbCrcResType->hide();
    m_pUi->label_16->hide();
}

void CSysOptRs485Settings::takeScannedPorts(bool wait)
{
    // The queued call and the page's methods can both arrive here after the merge; the flag turns
    // the later ones away.
    if (m_portsTaken)
        return;
    std::vector<std::string> nodes;
    {
        std::unique_lock<std::mutex> lock(m_portScan->mutex);
        // Returns with m_portsTaken still false, so a later call tries again.
        if (!m_portScan->finished && !wait)
            return;
        // The predicate lets the wait return at once when the scan ended earlier, and guards
        // against spurious wake-ups.
        m_portScan->done.wait(lock, [this] { return m_portScan->finished; });
        // Copied under the lock so that the combo is filled after the lock is released.
        nodes = m_portScan->nodes;
    }
    m_portsTaken = true;
    // Appended after the adapters' nodes; the shown item stays as it is.
    QComboBox* combo = m_pUi->m_pCmbSerialPort;
    // Skips nodes already listed: a scanned /dev/ttyUSB3 is there from the constructor, while
    // /dev/ttyS0 would be appended.
    for (const std::string& devnode : nodes) {
        const QString node = QString::fromStdString(devnode);
        if (!node.isEmpty() && combo->findText(node, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            combo->addItem(node);
    }
}

// Blocks on the scan only if the stored port is missing from the list. The merge has to come
// before the port is selected, or there would be no item to select.
bool CSysOptRs485Settings::Load()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    // A stored port the adapters' list lacks may be one of the machine's.
    takeScannedPorts(m_pUi->m_pCmbSerialPort->findText(QString::fromStdString(cfg->getComPort()),
                         Qt::MatchExactly | Qt::MatchCaseSensitive) < 0);
    sysopt::selectByText(m_pUi->m_pCmbSerialPort, QString::fromStdString(cfg->getComPort()));
    sysopt::selectByText(m_pUi->m_pCmbBaudRate, QString::number(cfg->getBaudRate()));
    // An index past the last item clears the selection: with three parity items, 2 selects the
    // third and 3 gives -1.
    m_pUi->m_pCmbParity->setCurrentIndex(cfg->getParity() < m_pUi->m_pCmbParity->count() ? cfg->getParity() : -1);
    sysopt::selectByData(m_pUi->m_pCmbByteSize, cfg->getByteSize());
    sysopt::selectByData(m_pUi->m_pCmbStopBits, cfg->getStopBits());
    m_pUi->m_pCmbModbusType->setCurrentIndex(
        cfg->getDecoderType() < m_pUi->m_pCmbModbusType->count() ? cfg->getDecoderType() : -1);
    m_pUi->m_pCmbCrcResType->setCurrentIndex(
        cfg->getCrcReplayMode() < m_pUi->m_pCmbCrcResType->count() ? cfg->getCrcReplayMode() : -1);
    // Not marked loaded: the page reads the service's values on every visit.
    return true;
}

// Compares the same seven settings that Save writes; a setting added to one belongs in the other
// too.
bool CSysOptRs485Settings::IsModified()
{
    // Merges a finished scan whose queued call has not run yet, without waiting for one still
    // running.
    takeScannedPorts(false);
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    const QString port = QString::fromStdString(cfg->getComPort());
    const QString rate = QString::number(cfg->getBaudRate());
    return sysopt::textOr(m_pUi->m_pCmbSerialPort, port) != port
           || sysopt::textOr(m_pUi->m_pCmbBaudRate, rate) != rate
           || sysopt::indexOr(m_pUi->m_pCmbParity, cfg->getParity()) != cfg->getParity()
           || sysopt::differs(m_pUi->m_pCmbByteSize, cfg->getByteSize())
           || sysopt::differs(m_pUi->m_pCmbStopBits, cfg->getStopBits())
           || sysopt::indexOr(m_pUi->m_pCmbModbusType, cfg->getDecoderType()) != cfg->getDecoderType()
           || sysopt::indexOr(m_pUi->m_pCmbCrcResType, cfg->getCrcReplayMode()) != cfg->getCrcReplayMode();
}

bool CSysOptRs485Settings::Save(SaveResult& result)
{
    takeScannedPorts(false);
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    cfg->setComPort(sysopt::textOr(m_pUi->m_pCmbSerialPort, QString::fromStdString(cfg->getComPort())).toStdString());
    // The rate is kept as a number but shown as text, so the item "19200" is converted back to
    // 19200.
    cfg->setBaudRate(sysopt::textOr(m_pUi->m_pCmbBaudRate, QString::number(cfg->getBaudRate())).toInt());
    cfg->setParity(sysopt::indexOr(m_pUi->m_pCmbParity, cfg->getParity()));
    cfg->setByteSize(sysopt::valueOr(m_pUi->m_pCmbByteSize, cfg->getByteSize()));
    cfg->setStopBits(sysopt::valueOr(m_pUi->m_pCmbStopBits, cfg->getStopBits()));
    cfg->setDecoderType(sysopt::indexOr(m_pUi->m_pCmbModbusType, cfg->getDecoderType()));
    cfg->setCrcReplayMode(sysopt::indexOr(m_pUi->m_pCmbCrcResType, cfg->getCrcReplayMode()));
    // savePage in the option widget reads this code, not the return value, to report success.
    result.code = 1;
    commit(cfg, &result);
    return true;
}

// Writes each default to the configuration and its combo side by side, so that both agree before
// the commit.
bool CSysOptRs485Settings::RestoreDefault()
{
    takeScannedPorts(false);
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    cfg->setComPort(kDefaultPort);
    // The default port is the first of the nodes added by the constructor, so it is found even
    // while the scan is still running.
    sysopt::selectByText(m_pUi->m_pCmbSerialPort, QString::fromLatin1(kDefaultPort));
    cfg->setBaudRate(kDefaultBaudRate);
    sysopt::selectByText(m_pUi->m_pCmbBaudRate, QString::number(kDefaultBaudRate));
    cfg->setParity(0);
    m_pUi->m_pCmbParity->setCurrentIndex(0);
    cfg->setByteSize(8);
    sysopt::selectByData(m_pUi->m_pCmbByteSize, 8);
    cfg->setStopBits(0);
    sysopt::selectByData(m_pUi->m_pCmbStopBits, 0);
    cfg->setDecoderType(0);
    m_pUi->m_pCmbModbusType->setCurrentIndex(0);
    cfg->setCrcReplayMode(kDefaultCrcIndex);
    m_pUi->m_pCmbCrcResType->setCurrentIndex(kDefaultCrcIndex);
    commit(cfg, nullptr);
    return true;
}

} // namespace clientframework
