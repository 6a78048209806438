// The local configuration page made and its option pages visited for the
// first time (General, Image, Files, Alarm sound, RS-485; picture storage is
// left out, it asks the service), against making the same form and filling
// its widgets from a plain struct of values. Logged in as the super user
// against the service of this process; the client's local database in a
// temporary user-data root. A third run visits the pages with the machine's
// serial ports given as none, to show what the RS-485 page's port scan (on a
// pool thread, beside the GUI thread's work) still costs.

#include "ui_CSysOptWidget.h"

#include <memory>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <benchmark/benchmark.h>

#include "bench/Calvia/FW/ServiceLogin.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Credential.h"
#include "platform/os/SerialPorts.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace {

constexpr int kVisitedRows[] = {1, 2, 4, 5}; // row 0 shows when the page is made

// The values the pages show, as a plain struct.
struct Values {
    int retention = 4;
    bool tempSave = true;
    int intervalMinutes = 0;
    int intervalSeconds = 1;
    int pyrometerMinutes = 0, pyrometerSeconds = 0, pyrometerMs = 5;
    int maximisation = 0, network = 0, unit = 0;
    int pictureType = 0, displayScale = 0, playPerformance = 6;
    bool hardDecode = false;
    QString video = "/tmp/Video", picture = "/tmp/Picture", history = "/tmp/History", sound = "/tmp/Alarm.wav";
    QString port = "/dev/ttyUSB0";
    int baud = 1, parity = 0, stopBits = 0, crc = 0;
};

void fillCombo(QComboBox* combo, std::initializer_list<std::pair<QString, int>> items, int value)
{
    combo->clear();
    for (const auto& item : items)
        combo->addItem(item.first, item.second);
    combo->setCurrentIndex(combo->findData(value));
}

void fillPath(QComboBox* combo, const QString& path)
{
    combo->clear();
    combo->addItem(path);
}

void fill(Ui::CSysOptWidget& ui, const Values& v)
{
    fillCombo(ui.m_pCmbDataRemainTime,
        {{"TwoYears", 0}, {"OneYear", 1}, {"SixMonths", 2}, {"ThreeMonths", 3}, {"OneMonth", 4}}, v.retention);
    ui.m_pEnableTempSaveCheckBox->setChecked(v.tempSave);
    ui.m_pLineEditTempSaveIntevalM->setText(QString::number(v.intervalMinutes));
    ui.m_pLineEditTempSaveInteval->setText(QString::number(v.intervalSeconds));
    ui.m_pLineEditHighTempSaveIntevalMin->setText(QString::number(v.pyrometerMinutes));
    ui.m_pLineEditHighTempSaveIntevalS->setText(QString::number(v.pyrometerSeconds));
    ui.m_pLineEditHighTempSaveIntevalMS->setText(QString::number(v.pyrometerMs));
    fillCombo(ui.m_pCmbMaximization, {{"Maximum", 0}, {"FullScreenMaximum", 1}}, v.maximisation);
    fillCombo(ui.m_pCmbNetPerformance, {{"Balanced", 0}, {"Good", 1}, {"Poor", 2}}, v.network);
    fillCombo(ui.m_pCmbTempUnit, {{"C", 0}, {"F", 1}, {"K", 2}}, v.unit);
    fillCombo(ui.m_pCmbPictureType, {{"JPEG", 0}, {"BMP", 1}}, v.pictureType);
    fillCombo(ui.m_pCmbDisplayScale, {{"FullScreen", 0}, {"4:3", 1}, {"16:9", 2}}, v.displayScale);
    fillCombo(ui.m_pCmbPlayPerfor, {{"Fluency", 5}, {"Balanced", 6}, {"RealTime", 7}}, v.playPerformance);
    ui.m_pCheckBoxEnableHardware->setChecked(v.hardDecode);
    fillPath(ui.m_pCmbVideoSavePath, v.video);
    fillPath(ui.m_pCmbPicSavePath, v.picture);
    fillPath(ui.m_pCmbDevTempDataSavePath, v.history);
    fillPath(ui.m_pCmbAlarmSound, v.sound);
    ui.m_pCmbSerialPort->clear();
    for (int i = 0; i < 32; ++i)
        ui.m_pCmbSerialPort->addItem(QStringLiteral("/dev/ttyUSB%1").arg(i));
    ui.m_pCmbSerialPort->setCurrentText(v.port);
    fillCombo(ui.m_pCmbBaudRate, {{"4800", 0}, {"9600", 1}, {"19200", 2}, {"38400", 3}, {"57600", 4}, {"115200", 5}},
        v.baud);
    fillCombo(ui.m_pCmbParity, {{"None", 0}, {"Odd", 1}, {"Even", 2}}, v.parity);
    fillCombo(ui.m_pCmbByteSize, {{"8", 8}}, 8);
    fillCombo(ui.m_pCmbStopBits, {{"1", 0}, {"2", 2}}, v.stopBits);
    fillCombo(ui.m_pCmbModbusType, {{"Modbus-RTU", 0}}, 0);
    fillCombo(ui.m_pCmbCrcResType, {{"Op", 0}, {"Leaves", 1}}, v.crc);
}

struct Site {
    acceptance::CServiceRun service;
    QTemporaryDir root;
};

bool prepare(Site& site)
{
    return benchsupport::LogInToOwnService(site.service, site.root);
}

void visitThePages(benchmark::State& state)
{
    for (auto _ : state) {
        clientframework::CSystemOptionWidget page(nullptr);
        for (int row : kVisitedRows)
            page.ui()->m_pListWidget->setCurrentRow(row);
        benchmark::DoNotOptimize(page.page(5)->m_bLoaded);
        // The RS-485 page reads the machine's ports on a pool thread: one
        // read at a time, as when the page is made once, not one per
        // iteration piling up.
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_FirstVisitOfThePages(benchmark::State& state)
{
    visitThePages(state);
}
BENCHMARK(BM_FirstVisitOfThePages)->Unit(benchmark::kMillisecond);

void BM_FirstVisitWithoutThePortScan(benchmark::State& state)
{
    os::SetMachineTtysForTesting(std::vector<os::SerialTty>());
    visitThePages(state);
    os::SetMachineTtysForTesting(std::nullopt);
}
BENCHMARK(BM_FirstVisitWithoutThePortScan)->Unit(benchmark::kMillisecond);

void BM_FormFilledFromAStruct(benchmark::State& state)
{
    const Values values;
    for (auto _ : state) {
        QWidget page;
        Ui::CSysOptWidget ui;
        ui.setupUi(&page);
        fill(ui, values);
        benchmark::DoNotOptimize(ui.m_pCmbCrcResType->currentIndex());
    }
}
BENCHMARK(BM_FormFilledFromAStruct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Site site;
    if (!prepare(site)) {
        std::fprintf(stderr, "Failed to prepare the service for the benchmark.\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    CClientConfigMgr::Instance()->getUserConfig()->logout();
    site.service.stop();
    acceptance::stopClientRuntime();
    return 0;
}
