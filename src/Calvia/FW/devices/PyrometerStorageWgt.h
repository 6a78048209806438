#pragma once

// The history storage of one pyrometer gateway: a switch for the device's
// own history storage, the table of its history files beside the copies
// already downloaded (a click on a file's icon downloads it or opens its
// chart), and the clear button.

#include <map>
#include <string>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/ItemDataRole.h"

namespace Ui {
class PyrometerStorageWgt;
}

namespace clientframework {

// Two columns: the file name (edit role) and its operation icon (role 436).
// Check states live under the toolkit's check role 360.
class HistoryTempDataModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit HistoryTempDataModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

class PyrometerStorageWgt : public QWidget {
    Q_OBJECT
public:
    enum FileState { OnDeviceOnly = 0, Local = 1 };

    explicit PyrometerStorageWgt(const QString& deviceName, QWidget* parent = nullptr);
    ~PyrometerStorageWgt() override;

    // Takes the device's log-in and, for an online device, shows its storage
    // switch as the device reports it.
    void setDevice(const std::string& deviceGuid);
    // Lists the device's files and the local copies.
    void loadHistoryFiles();

    // For tests: the log-in the page holds, then what setDevice does after it.
    void setLoginForTesting(int userId, int channel);
    HistoryTempDataModel* modelForTesting() const { return m_pModel; }
    const std::map<std::string, int>& fileStatesForTesting() const { return m_fileStates; }

private slots:
    void onEnableStorage(int state);
    void onFormatting();
    void onLoad();
    void onModelDataChange();
    void onClickAction(const QModelIndex& index, Glimmet::CItemDataRole role);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadHistoryParams();
    void writeRows();
    void download(const std::string& name, int row);
    int checkedRow() const;

    Ui::PyrometerStorageWgt* ui = nullptr;
    HistoryTempDataModel* m_pModel = nullptr;
    std::map<std::string, int> m_fileStates;
    int m_iUserId = -1;
    int m_iChannel = -1;
    QString m_strDeviceName;
};

} // namespace clientframework
