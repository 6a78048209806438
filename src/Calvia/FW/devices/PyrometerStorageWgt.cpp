/*
 * Lists a device's temperature history files, both those still on the device and those already
 * downloaded, and lets the user download, chart or erase them and switch the device's storage on
 * or off. A map from file name to state is the source of the table rows: loading merges the
 * device's list and the local folder into it, and downloading and formatting update it. setDevice
 * must supply a log-in before files can be loaded, and showing the page empties map and table, so
 * loadHistoryFiles has to run after that.
 */
#include "src/Calvia/FW/devices/PyrometerStorageWgt.h"

#include <memory>
#include <sstream>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <json/json.h>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/WarningDlg.h"
#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"
#include "src/Calvia/FW/devices/PyrometerPictures.h"
#include "src/Calvia/FW/devices/PyrometerRequests.h"
#include "ui_PyrometerStorageWgt.h"

namespace clientframework {

namespace {

constexpr char kOpenChartIcon[] = ":/Dorvane/Images/Public/VideoDevice/OpenChart.png";
constexpr char kDownloadIcon[] = ":/Dorvane/Images/Public/VideoDevice/download.png";

bool parseJson(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    std::istringstream in(text);
    std::string errors;
    return Json::parseFromStream(builder, in, &root, &errors);
}

void notice(const QString& text, QWidget* parent, bool savedFile = false)
{
    if (Dorvane::CInformationMgr* notices = Dorvane::CInformationMgr::Instance())
        notices->ShowInformationAtScreenRightBottom(text, parent, savedFile);
}

} // namespace

HistoryTempDataModel::HistoryTempDataModel(QObject* parent)
    : QStandardItemModel(0, 2, parent)
{
    setHeaderData(0, Qt::Horizontal, tr("TheFileName"));
    setHeaderData(1, Qt::Horizontal, tr("Operation"));
    for (int c = 0; c < 2; ++c)
        setHeaderData(c, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
}

// Check marks are kept under CheckKeyRole, where setData puts them; the normal role is read only
// while no mark has been stored. checkedRow relies on this redirection.
QVariant HistoryTempDataModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole) {
        const QVariant kept = QStandardItemModel::data(index, Glimmet::CheckKeyRole);
        return kept.isValid() ? kept : QStandardItemModel::data(index, role);
    }
    return QStandardItemModel::data(index, role);
}

bool HistoryTempDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return QStandardItemModel::setData(index, value, role == Qt::CheckStateRole ? Glimmet::CheckKeyRole : role);
}

// Leaves out the editable flag, so a file name cannot be edited in the table; it serves as the key
// into m_fileStates.
Qt::ItemFlags HistoryTempDataModel::flags(const QModelIndex&) const
{
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

PyrometerStorageWgt::PyrometerStorageWgt(const QString& deviceName, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::PyrometerStorageWgt)
    , m_pModel(new HistoryTempDataModel)
    , m_strDeviceName(deviceName)
{
    InitPyrometerPictures();
    ui->setupUi(this);
    setWindowTitle(tr("PyrometerStorageWgt"));
    ui->m_pTableViewFile->setModel(m_pModel);
    ui->m_pTableViewFile->setColumnWidth(0, 200);
    ui->m_pTableViewFile->setColumnWidth(1, 20);
    ui->m_pTableViewFile->setBlankPageData(QString(), tr("NoContentAtAllMsg"), QString());
    ui->m_pToolBtnLoad->setIcon(QIcon(kDownloadIcon));
    ui->m_pToolBtnLoad->setEnabled(false);
    ui->m_pToolBtnLoad->hide();
    ui->m_pLabelInitialTip->setToolTip(tr("TheFormattingWillMsg"));

    connect(ui->m_pToolBtnLoad, &QPushButton::clicked, this, &PyrometerStorageWgt::onLoad);
    connect(ui->m_pBtnInitial, &QPushButton::clicked, this, &PyrometerStorageWgt::onFormatting);
    connect(ui->m_pEnableDeviceStorage, &QCheckBox::stateChanged, this, &PyrometerStorageWgt::onEnableStorage);
    // A changed cell, whether through a check mark, writeRows or download, leads to
    // onModelDataChange, which keeps the load button in step.
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, &PyrometerStorageWgt::onModelDataChange);
    connect(ui->m_pTableViewFile, &Glimmet::CTableView::SignalClicked, this, &PyrometerStorageWgt::onClickAction);
}

PyrometerStorageWgt::~PyrometerStorageWgt()
{
    // Frees only the form's struct of pointers; the child widgets go later, with the QWidget base.
    // The model is owned by this widget and deleted by hand.
    delete ui;
    delete m_pModel;
}

void PyrometerStorageWgt::setDevice(const std::string& deviceGuid)
{
    // The old log-in is dropped before the lookup. A device that is not online yields -1, and then
    // no parameters are requested.
    m_iUserId = -1;
    m_iChannel = -1;
    const PyrometerLogin login = pyrometerLoginOf(deviceGuid);
    setLoginForTesting(login.userId, login.channel);
}

void PyrometerStorageWgt::setLoginForTesting(int userId, int channel)
{
    m_iUserId = userId;
    m_iChannel = channel;
    if (m_iUserId != -1)
        loadHistoryParams();
}

void PyrometerStorageWgt::loadHistoryParams()
{
    std::string reply;
    if (!getThermometryHistoryParams(m_iUserId, m_iChannel, reply)) {
        ui->m_pEnableDeviceStorage->setChecked(false);
        return;
    }
    Json::Value root;
    if (!parseJson(reply, root))
        return;
    // Showing the device's own state sends nothing back to it.
    disconnect(ui->m_pEnableDeviceStorage, &QCheckBox::stateChanged, this, &PyrometerStorageWgt::onEnableStorage);
    // A reply that is not a JSON object counts as switched off, as does one without `enabled`.
    ui->m_pEnableDeviceStorage->setChecked(root.isObject() && root.get("enabled", false).asBool());
    connect(ui->m_pEnableDeviceStorage, &QCheckBox::stateChanged, this, &PyrometerStorageWgt::onEnableStorage);
}

void PyrometerStorageWgt::loadHistoryFiles()
{
    if (!m_pModel || m_iUserId == -1)
        return;
    std::string reply;
    // A failed request or an unreadable reply returns before the local folder is scanned, so the
    // table stays as it was.
    if (!getHistoryTemperatureData(m_iUserId, m_iChannel, reply))
        return;
    Json::Value root;
    if (!parseJson(reply, root))
        return;
    if (root.isObject()) {
        // A missing historyFile member reads as null, which iterates as empty.
        for (const Json::Value& file : root["historyFile"]) {
            const std::string name = file.isObject() ? file.get("name", "").asString() : std::string();
            // A name that could not be a file of the device's folder is not listed.
            if (isPlainHistoryFileName(name))
                m_fileStates.emplace(name, OnDeviceOnly);
        }
    }
    const QString folder = pyrometerHistoryFolder(m_strDeviceName);
    if (!folder.isEmpty() && QDir(folder).exists()) {
        // Device names went in with emplace, which leaves an existing Local entry alone. The
        // assignment below turns a name found on both sides into Local, so the local copy wins.
        const QStringList local = QDir(folder).entryList(QStringList() << "*.dat", QDir::Files);
        for (const QString& file : local) {
            const std::string name = file.left(file.size() - 4).toStdString();
            if (isPlainHistoryFileName(name))
                m_fileStates[name] = Local;
        }
    }
    writeRows();
}

void PyrometerStorageWgt::writeRows()
{
    // Rebuilding the rows from the map orders them by name and drops the check marks.
    m_pModel->removeRows(0, m_pModel->rowCount());
    int row = 0;
    for (const auto& file : m_fileStates) {
        m_pModel->insertRow(row);
        m_pModel->setData(m_pModel->index(row, 0), QString::fromStdString(file.first), Qt::EditRole);
        // The state is used as a truth value: OnDeviceOnly has to be the zero one for the icon to
        // agree with the test in onClickAction.
        m_pModel->setData(m_pModel->index(row, 1), QPixmap(file.second ? kOpenChartIcon : kDownloadIcon),
            Glimmet::OperationIcon1Role);
        ++row;
    }
}

void PyrometerStorageWgt::onClickAction(const QModelIndex& index, Glimmet::CItemDataRole role)
{
    if (!index.isValid() || index.column() != 1 || role != Glimmet::OperationIcon1Role)
        return;
    // The name, not the row number, leads back to the state. The rows are written from the map, so
    // the lookup with [] finds an existing entry.
    const std::string name = m_pModel->index(index.row(), 0).data(Qt::DisplayRole).toString().toStdString();
    if (m_fileStates[name] != OnDeviceOnly) {
        PyrometerHistoryTempChart chart(m_strDeviceName, QString::fromStdString(name), this);
        chart.exec();
        return;
    }
    download(name, index.row());
}

void PyrometerStorageWgt::download(const std::string& name, int row)
{
    QString folder;
    // The file is on disk once this returns true, so the icon change below lets onModelDataChange
    // see it. On failure, state and icon stay as they were and the same click tries again.
    if (exportHistoryTemperatureData(m_iUserId, m_iChannel, name, m_strDeviceName, folder)) {
        m_fileStates[name] = Local;
        m_pModel->setData(m_pModel->index(row, 1), QPixmap(kOpenChartIcon), Glimmet::OperationIcon1Role);
        notice(folder + QString::fromStdString(name) + ".dat", this, true);
    } else {
        notice(tr("SaveFailed"), this);
    }
}

void PyrometerStorageWgt::onEnableStorage(int state)
{
    // A partly checked box also switches storage on, since only the unchecked state counts as off.
    const bool done = setThermometryHistoryEnabled(m_iUserId, m_iChannel, state != Qt::Unchecked);
    notice(done ? tr("OperationCompleted") : tr("OperationFailed"), this);
}

void PyrometerStorageWgt::onFormatting()
{
    if (Glimmet::CWarningDlg::CheckMessageInfo(tr("Information"), tr("ResureToFormatTheMsg"), this, QPixmap()) != 1)
        return;
    if (!clearHistoryTemperatureData(m_iUserId, m_iChannel)) {
        notice(tr("FileFailure。Msg"), this);
        return;
    }
    // Formatting clears the device only, so names with a local copy stay listed and can still be
    // charted. erase() returns the next entry, which keeps the iteration valid.
    for (auto it = m_fileStates.begin(); it != m_fileStates.end();) {
        if (it->second == OnDeviceOnly)
            it = m_fileStates.erase(it);
        else
            ++it;
    }
    writeRows();
    notice(tr("It'sFormattedSucceMsg"), this);
}

int PyrometerStorageWgt::checkedRow() const
{
    int found = -1;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        if (m_pModel->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            // A second mark makes the answer -1, the same as none: rows 2 and 5 checked give -1,
            // row 5 alone gives 5.
            if (found != -1)
                return -1;
            found = row;
        }
    }
    return found;
}

void PyrometerStorageWgt::onModelDataChange()
{
    const int row = checkedRow();
    bool enable = false;
    if (row != -1) {
        const QString folder = pyrometerHistoryFolder(m_strDeviceName);
        const QString name = m_pModel->index(row, 0).data(Qt::DisplayRole).toString();
        // With no folder known, a local copy cannot be looked for, and the button is enabled for
        // the single checked row.
        enable = folder.isEmpty() || !QFileInfo::exists(folder + name + ".dat");
    }
    ui->m_pToolBtnLoad->setEnabled(enable);
}

void PyrometerStorageWgt::onLoad()
{
    const int row = checkedRow();
    if (row == -1)
        return;
    download(m_pModel->index(row, 0).data(Qt::DisplayRole).toString().toStdString(), row);
}

void PyrometerStorageWgt::showEvent(QShowEvent* event)
{
    // Map and rows are cleared together, since onClickAction expects the name in a row to have its
    // entry in the map.
    m_fileStates.clear();
    m_pModel->removeRows(0, m_pModel->rowCount());
    QWidget::showEvent(event);
}

} // namespace clientframework
