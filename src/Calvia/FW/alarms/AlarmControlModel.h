#pragma once

// The alarm output list of the alarm output window: one row per output of
// every device, numbered, with its name, its device's address and an
// operation cell that shows and switches its state.

#include <string>

#include <QtGui/QStandardItemModel>

namespace clientframework {

class CAlarmControlModel final : public QStandardItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmControlModel)

public:
    enum Column : int { kColumnIndex = 0, kColumnName, kColumnAddress, kColumnOperation, kColumnCount };
    // Item data of the rows.
    enum Role : int {
        kRoleFilterKey = 1355, // column 2: "All|<address>|<device GUID>"
        kRoleOff = 734, // column 3: 1 off, 0 on
        kRoleDeviceGuid = 706, // column 3
        kRoleOutputGuid = 733, // column 3
        kRoleStatePicture = 436, // column 3
        kRoleStateTip = 466, // column 3: the picture's tool tip
        kRoleCursor = 476, // column 3
    };

    // One output as the list shows it.
    struct OutputRow {
        QString name;
        QString address;
        std::string outputGuid;
        std::string deviceGuid;
        bool off = true;
    };

    explicit CAlarmControlModel(QObject* parent = nullptr);
    ~CAlarmControlModel() override = default;

    // Appends the output as the next row, numbered after the rows before it.
    void appendOutput(const OutputRow& output);

    static QString offPicture();
    static QString onPicture();
};

} // namespace clientframework
