#pragma once

// The alarm output window content: every alarm output of every device of the
// service, narrowed to one device by the device combo box, each switched on
// or off by a click on its operation cell. The list is read from the service
// at every showing and every change of the device filter; nothing is kept
// locally.

#include <memory>

#include <QtWidgets/QWidget>

class QSortFilterProxyModel;

namespace Ui {
class AlarmIOControlDialog;
}

namespace Dorvane {
class CIDeviceManagerModel;
}

namespace Glimmet {
class CComboBoxModel;
}

namespace quarrin {
class CDeviceManagerDelegate;
}

namespace clientframework {

class CAlarmControlModel;

class CAlarmIOControlDialog final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmIOControlDialog)

public:
    explicit CAlarmIOControlDialog(QWidget* parent = nullptr);
    ~CAlarmIOControlDialog() override;

    CAlarmControlModel* modelForTesting() const { return m_pAlarmOutputModel; }
    QSortFilterProxyModel* filterForTesting() const { return m_pFilterModel; }

public slots:
    // Reads the list again and shows the outputs of the chosen combo entry
    // (0 all devices, i the device of row i - 1), numbered from 1.
    void OnFilterChanged(int iIndex);
    // Switches the output of a click on its operation cell.
    void OnClickAction(const QModelIndex& qIndex);
    void OnCloseBtnClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void renumber();

    Ui::AlarmIOControlDialog* m_ui = nullptr;
    CAlarmControlModel* m_pAlarmOutputModel = nullptr;
    QSortFilterProxyModel* m_pFilterModel = nullptr;
    Glimmet::CComboBoxModel* m_pComboModel = nullptr;
    Dorvane::CIDeviceManagerModel* m_pDeviceModel = nullptr;
    std::shared_ptr<quarrin::CDeviceManagerDelegate> m_pDeviceManager;
};

} // namespace clientframework
