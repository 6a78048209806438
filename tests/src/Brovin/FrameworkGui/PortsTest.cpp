// Port ownership, the start-up port check and the port dialog.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/os/OsUtil.h"
#include "src/Brovin/FrameworkGui/CheckCorretLineEdit.h"
#include "src/Brovin/FrameworkGui/EditPortDlg.h"
#include "src/Brovin/FrameworkGui/TipWidget.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using serverframework::CEditPortDlg;
using serverframework::CPortMgr;
using serverframework::CServerConfigManager;
using serverframework::PortEntry;

namespace {


// State is kept for TCP rows only. A UDP row gets state 0 whatever the caller passes, so row(7005,
// 0, os::kTransportUdp) does not carry the default established state.
PortEntry row(int port, std::uint32_t pid, int transport = 0, int state = os::kTcpStateEstablished)
{
    PortEntry e;
    e.transport = transport;
    e.state = transport == os::kTransportTcp ? state : 0;
    e.localPort = port;
    e.owningPid = pid;
    return e;
}

// Binary mode keeps the byte count exact, which the check on a multiple of 512 depends on. A file
// that cannot be opened yields an empty string, so a later find() fails the expectation and
// nothing is thrown.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh start of the check: shipped settings, nothing taken yet.
// withSystemTables: also the machine's real sockets, only those of port
// `onlyRealPort` when one is given, so that other programs on the machine
// (another test's service on a default port) never move the ports a case
// expects.
void resetPorts(std::vector<PortEntry> synthetic, bool withSystemTables, int onlyRealPort = -1)
{
    const std::string working = CServerConfigManager::Instance().workingPath();
    // The result is ignored on purpose: on a first run there may be no file to remove. Removal has
    // to come before init(), otherwise the ports saved by an earlier case would be loaded again.
    std::remove(working.c_str());
    CServerConfigManager::Instance().init();
    // The manager is a singleton shared by all cases of the process, so claimed ports, the Http
    // port, the own pid, the script and the reader are all set again here.
    CPortMgr& mgr = CPortMgr::Instance();
    mgr.usedPorts.clear();
    mgr.httpPort = 8080;
    mgr.setOwnPid(0); // the test process itself holds the "foreign" sockets
    mgr.setCheckPortScript(QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/resources/Server/checkport.sh")), 3000);
    // The lambda stays in the manager after this function returns, so it holds copies of its
    // inputs. System tables are read at each call and not once here, so a socket opened or closed
    // later is seen by the next check.
    mgr.setOwnerTableReader([synthetic, withSystemTables, onlyRealPort] {
        std::vector<PortEntry> rows = synthetic;
        if (withSystemTables) {
            for (const auto& table : {os::ReadTcpOwnerTable(), os::ReadUdpOwnerTable()})
                for (const auto& r : table)
                    if (onlyRealPort < 0 || static_cast<int>(r.localPort) == onlyRealPort)
                        rows.push_back(row(r.localPort, r.owningPid, r.transport, r.state));
        }
        return rows;
    });
}

// A row with pid 0 is judged by more than its pid: in time-wait it leaves the port free, while as
// a TCP listener or a UDP socket it takes the port. Port 7002 has both a TCP and a UDP row with a
// visible owner.
TEST(PortMgr, ConflictIgnoresDeadRowsAndTheServiceItselfButNotHiddenOwners)
{
    CPortMgr& mgr = CPortMgr::Instance();
    // Matches the pid of the 7001 row, which is what makes that listener count as the service's
    // own.
    mgr.setOwnPid(4242);
    mgr.setOwnerTableReader([] {
        return std::vector<PortEntry> {row(7000, 0, os::kTransportTcp, os::kTcpStateTimeWait),
                                       row(7001, 4242, os::kTransportTcp, os::kTcpStateListen),
                                       row(7002, 17), row(7002, 17, os::kTransportUdp),
                                       // another user's sockets: no visible process
                                       row(7004, 0, os::kTransportTcp, os::kTcpStateListen),
                                       row(7005, 0, os::kTransportUdp)};
    });
    const struct {
        unsigned port;
        bool taken;
        const char* why;
    } cases[] = {
        {7000, false, "a time-wait row without a process holds nothing"},
        {7001, false, "the service's own socket"},
        {7002, true, "a visible owner"},
        {7003, false, "no row"},
        {7004, true, "a listener of another user"},
        {7005, true, "a UDP socket of another user"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mgr.CheckPortConflict(c.port), c.taken) << c.why;

    // The preset text tells an untouched output from one that was cleared: IsPortOccupied may
    // write the owner only when it returns true.
    QString owner = QStringLiteral("kept");
    EXPECT_FALSE(mgr.IsPortOccupied(7003, owner));
    EXPECT_EQ(owner, QStringLiteral("kept")) << "a free port leaves the owner alone";
}

TEST(PortMgr, OwnerNameComesFromTheScriptWithQuotesAndBlanksRemoved)
{
    CPortMgr& mgr = CPortMgr::Instance();
    mgr.setOwnPid(0);
    mgr.setOwnerTableReader([] { return std::vector<PortEntry> {row(7002, 17)}; });
    struct Case {
        const char* script;
        int timeoutMs;
        const char* owner;
    };
    // The first script prints two blanks, "my "prog"", two blanks and a line end. Dropping every
    // quote and the outer blanks leaves my prog; the blank between the words stays.
    const Case cases[] = {
        {"printf '  \"my \"prog\"\"  \\r\\n'", 3000, "my prog"},
        {"exit 0", 3000, ""},
        {"sleep 5; echo late", 150, ""}, // a hanging script is cut off
    };
    for (const Case& c : cases) {
        const QString path = brovintest::root().filePath(QStringLiteral("owner.sh"));
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before IsPortOccupied runs the script. Each round overwrites the same file.
        std::ofstream(path.toStdString()) << c.script << "\n";
        mgr.setCheckPortScript(path, c.timeoutMs);
        // Starting from "x" shows that an occupied port always overwrites the owner here, even
        // with an empty name when the script prints nothing or runs past its 150 ms.
        QString owner = QStringLiteral("x");
        EXPECT_TRUE(mgr.IsPortOccupied(7002, owner)) << c.script;
        EXPECT_EQ(owner, QString::fromUtf8(c.owner)) << c.script;
    }
    mgr.setCheckPortScript(brovintest::root().filePath(QStringLiteral("missing.sh")), 3000);
    QString owner;
    EXPECT_TRUE(mgr.IsPortOccupied(7002, owner)) << "a missing script still leaves the port occupied";
    EXPECT_TRUE(owner.isEmpty());
}

// Follows one start with all three ports busy. Http goes to the dialog and gets 18080, WebSocket
// moves from 8081 to 8082, and Web skips 8090 and 8091 to reach 8092. The dialog blocks inside
// CheckServerPorts, so its handler must be registered before that call.
TEST(StartupPortCheck, HeldHttpPortGoesToTheDialogAndBusyPortsMove)
{
    QTcpServer holder;
    // With no port given, the system picks a free one. It is read back below and serves both as
    // the configured Http port and as the filter for real sockets.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    const int held = holder.serverPort();
    // Must run before setHttpPort, because it deletes the settings file and would discard the
    // configured port.
    resetPorts({row(8081, 999), row(8090, 999), row(8091, 999)}, true, held);
    // Configured: Http = the held port, WebSocket 8081 and Web 8090 busy.
    ASSERT_TRUE(CServerConfigManager::Instance().setHttpPort(held));

    QString tip;
    QString shownPort;
    brovintest::onNextModal([&](QWidget* w) {
        auto* dlg = qobject_cast<CEditPortDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        shownPort = dlg->portInput()->text();
        tip = dlg->tipWidget()->tipText();
        // The dialog opens with the configured port already checked, so the field is invalid
        // before anything is typed.
        EXPECT_FALSE(dlg->portInput()->isValid());
        dlg->portInput()->setText(QStringLiteral("18080"));
        EXPECT_TRUE(dlg->portInput()->isValid());
        brovintest::child<QPushButton>(dlg, "m_ConfirmBtn")->click();
    });
    ASSERT_TRUE(CPortMgr::Instance().CheckServerPorts());
    EXPECT_EQ(shownPort, QString::number(held));
    // The held socket belongs to this test program, so the owner name found for it is the
    // program's own. This works only because resetPorts sets the own pid to 0; with the real pid
    // the port would count as the service's.
    EXPECT_TRUE(tip.contains(QStringLiteral("test_Brovin_PortsTest"))) << tip.toStdString();

    // Read back from the file, as the next start will.
    const std::string text = readText(CServerConfigManager::Instance().workingPath());
    EXPECT_NE(text.find("<Http>18080</Http>"), std::string::npos) << text;
    EXPECT_NE(text.find("<WebSocket>8082</WebSocket>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Web>8092</Web>"), std::string::npos) << text;
    EXPECT_EQ(text.size() % 512, 0u);
    // Only the final choices are recorded, including the one made in the dialog. The ports that
    // were tried and found busy, 8081, 8090, 8091 and the held one, must not appear.
    const std::map<int, bool> expected = {{8082, true}, {8092, true}, {18080, true}};
    EXPECT_EQ(CPortMgr::Instance().usedPorts, expected);
    EXPECT_EQ(CPortMgr::Instance().GetHttpPort(), 18080);
}

TEST(StartupPortCheck, MovedPortsAreSavedInOneWrite)
{
    // A stop between two writes would keep only the first move.
    resetPorts({row(8081, 999), row(8090, 999)}, false);
    // Taken after resetPorts, and compared as a difference, so that writes made by the reset or by
    // earlier cases are not counted. Both moves, 8081 to 8082 and 8090 to 8091, then have to fit
    // in a single write.
    const int before = CServerConfigManager::writesForTesting();
    ASSERT_TRUE(CPortMgr::Instance().CheckServerPorts());
    EXPECT_EQ(CServerConfigManager::writesForTesting() - before, 1);
    const std::string text = readText(CServerConfigManager::Instance().workingPath());
    EXPECT_NE(text.find("<WebSocket>8082</WebSocket>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Web>8091</Web>"), std::string::npos) << text;
}

// With an empty owner table the only conflicts are between the three settings themselves. Http
// keeps 8080 and WebSocket takes 8081. Web does not go to 8082, the next free number after its
// configured value, but to 8090.
TEST(StartupPortCheck, EqualConfiguredPortsAreSeparated)
{
    resetPorts({}, false);
    CServerConfigManager& config = CServerConfigManager::Instance();
    ASSERT_TRUE(config.setWebSocketPort(8080)); // same as Http
    ASSERT_TRUE(config.setWebPort(8080));
    ASSERT_TRUE(CPortMgr::Instance().CheckServerPorts());
    EXPECT_EQ(config.m_httpPort, 8080);
    EXPECT_EQ(config.m_webSocketPort, 8081);
    EXPECT_EQ(config.m_webPort, 8090);
}

TEST(StartupPortCheck, CancelledDialogStopsBeforeTheOtherPorts)
{
    // Port 8081 is listed as busy so that the case can tell the difference: had the check gone on
    // after the cancel, WebSocket would have moved to 8082 and usedPorts would hold an entry.
    resetPorts({row(8080, 999), row(8081, 999)}, false);
    brovintest::onNextModal([](QWidget* w) { brovintest::child<QPushButton>(w, "m_CloseBtn")->click(); });
    EXPECT_FALSE(CPortMgr::Instance().CheckServerPorts());
    EXPECT_EQ(CServerConfigManager::Instance().m_webSocketPort, 8081) << "not moved";
    EXPECT_TRUE(CPortMgr::Instance().usedPorts.empty());
}

TEST(PortInput, ValidatorAcceptsOnlyPlainPortNumbers)
{
    serverframework::CIntValidator v(1, 65535, nullptr);
    struct Case {
        const char* text;
        QValidator::State state;
    };
    // Empty text is Intermediate and not Invalid, so the user can clear the field before typing a
    // new number. Both limits are included, and a leading zero, a sign or a blank is refused at
    // once.
    const Case cases[] = {
        {"", QValidator::Intermediate}, {"1", QValidator::Acceptable},     {"65535", QValidator::Acceptable},
        {"8080", QValidator::Acceptable}, {"0", QValidator::Invalid},       {"08080", QValidator::Invalid},
        {"65536", QValidator::Invalid},  {"+80", QValidator::Invalid},     {"-1", QValidator::Invalid},
        {"80 ", QValidator::Invalid},    {" 80", QValidator::Invalid},     {"8a", QValidator::Invalid},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(v.validate(text, pos), c.state) << "'" << c.text << "'";
    }
    // A lone zero passes when the range includes it. The "0" refused above therefore fails on the
    // lower limit of 1, not on the rule against leading zeros.
    serverframework::CIntValidator zero(0, 10, nullptr);
    QString text = QStringLiteral("0");
    int pos = 0;
    EXPECT_EQ(zero.validate(text, pos), QValidator::Acceptable);

    serverframework::CCheckCorretLineEdit input;
    // The keys arrive one at a time: 0, + and the blank are refused, then 7, 70, 700 and 7000 are
    // taken, and the last zero is refused because 70000 exceeds 65535.
    QTest::keyClicks(input.lineEdit(), QStringLiteral("0+ 70000"));
    EXPECT_EQ(input.text(), QStringLiteral("7000")) << "refused keys never reach the text";
}

TEST(PortDialog, ChecksEveryChangeAndNamesTheReason)
{
    resetPorts({row(9000, 999)}, false);
    CEditPortDlg dlg;
    // These ports are refused as duplicates although the owner table has no row for them, which
    // separates this reason from the occupied one.
    dlg.setUsedPorts({{8081, true}, {8090, true}});
    struct Case {
        const char* text;
        bool valid;
        const char* tip; // empty: tip unchanged
    };
    const Case cases[] = {
        {"8081", false, "PortCantNotBeTheSame"},
        {"", false, "PortNumberCannotBeEmpty"},
        {"9000", false, "PortIsOccupied"},
        {"9001", true, "PortIsOccupied"},
    };
    // All cases share one dialog, so their order matters. 9001 is accepted without touching the
    // tip, which still shows the text set for 9000.
    for (const Case& c : cases) {
        dlg.setPortText(QString::fromLatin1(c.text));
        EXPECT_EQ(dlg.portInput()->isValid(), c.valid) << c.text;
        EXPECT_EQ(dlg.tipWidget()->tipText(), QString::fromUtf8(c.tip)) << c.text;
    }
}

// The three dialogs build on each other: the first leaves 8080 configured, the second saves 8100,
// and the third returns to 8080. The same number is no change in the first and a change in the
// third, because the comparison is with the port configured at that moment.
TEST(PortDialog, ConfirmWritesTheNewPortAndTheSamePortWritesNothing)
{
    resetPorts({}, false);
    const std::string working = CServerConfigManager::Instance().workingPath();
    {
        CEditPortDlg dlg;
        dlg.setPortText(QStringLiteral("8080"));
        brovintest::child<QPushButton>(&dlg, "m_ConfirmBtn")->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << "the configured port is no change";
    }
    {
        CEditPortDlg dlg;
        dlg.setPortText(QStringLiteral("8100"));
        brovintest::child<QPushButton>(&dlg, "m_ConfirmBtn")->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_NE(readText(working).find("<Http>8100</Http>"), std::string::npos);
        EXPECT_EQ(CServerConfigManager::Instance().m_httpPort, 8100) << "memory follows a successful write";
    }
    {
        // The framework restarted in place on 8100; going back to 8080 is a
        // change that must reach the file.
        CEditPortDlg dlg;
        dlg.setPortText(QStringLiteral("8080"));
        brovintest::child<QPushButton>(&dlg, "m_ConfirmBtn")->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_NE(readText(working).find("<Http>8080</Http>"), std::string::npos);
    }
}

TEST(PortDialog, FailedWriteIsShownAndTheDialogStaysOpen)
{
    resetPorts({}, false);
    const std::string working = CServerConfigManager::Instance().workingPath();
    // Taken after the reset and before the failed save, so that the comparison at the end covers
    // the whole content of the file.
    const std::string before = readText(working);
    // A folder where the temporary file must go makes the write fail.
    QDir().mkpath(QString::fromStdString(working + ".tmp"));
    CEditPortDlg dlg;
    dlg.setPortText(QStringLiteral("8200"));
    QString warning;
    // The warning is modal and opens inside click(), so the handler must be in place first and
    // must accept it, or click() would not return.
    brovintest::onNextModal([&](QWidget* w) {
        if (auto* d = qobject_cast<serverframework::CWaringDlg*>(w)) {
            warning = d->waringText();
            d->accept();
        }
    });
    // Accepting or rejecting hides a dialog, so being visible after the click proves that neither
    // happened. That only means something if it was shown first.
    dlg.show();
    brovintest::child<QPushButton>(&dlg, "m_ConfirmBtn")->click();
    EXPECT_EQ(warning, QStringLiteral("SavePortFailed"));
    EXPECT_TRUE(dlg.isVisible()) << "neither accepted nor rejected";
    EXPECT_EQ(readText(working), before) << "the old file is whole";
    EXPECT_EQ(CServerConfigManager::Instance().m_httpPort, 8080);
    // Any later save in this process needs this path for its temporary file, so the folder must
    // not outlive the case.
    QDir(QString::fromStdString(working + ".tmp")).removeRecursively();
}

} // namespace

// The qualified definition has to stand outside the unnamed namespace, since it implements a
// function declared in brovintest.
brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::Widgets}; }
