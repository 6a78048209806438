#pragma once

// The requests of a pyrometer gateway's history API, carried over the
// device's SDK log-in by the pass-through call. Each runs synchronously on
// the caller's thread and returns true when the device answered; on a
// failure the last error is {50, the SDK's error}.

#include <string>

#include <QtCore/QString>

namespace clientframework {

// The SDK log-in of a device: handle and channel, both -1 unless the
// client-logic library has the device online.
struct PyrometerLogin {
    int userId = -1;
    int channel = -1;
};
PyrometerLogin pyrometerLoginOf(const std::string& deviceGuid);

// The module number of the last error of a failed request.
constexpr int kPyrometerErrorModule = 50;

bool sendDeviceGet(int userId, int channel, const std::string& path, std::string& reply);
bool sendDevicePut(int userId, int channel, const std::string& path, const std::string& body);
bool getThermometryHistoryParams(int userId, int channel, std::string& reply);
bool setThermometryHistoryEnabled(int userId, int channel, bool enabled);
bool getHistoryTemperatureData(int userId, int channel, std::string& reply);
bool clearHistoryTemperatureData(int userId, int channel);
// Downloads one history file into <history folder><device>/<name>.dat and
// hands back that folder with its trailing "/". False when the device
// refused, the name is not a plain file name, or the file could not be
// written whole.
bool exportHistoryTemperatureData(
    int userId, int channel, const std::string& fileName, const QString& deviceName, QString& folder);
// Writes the device's raw temperature data to <pathText>_rawTempData.dat;
// false when the device refused or the file could not be written whole.
bool exportRawTemperatureData(int userId, int channel, const QString& pathText);

// A device file name that may become a local file name: not empty, no
// separator, no "..", no control character.
bool isPlainHistoryFileName(const std::string& name);
// The device name as one folder name: separators become "_".
QString deviceFolderName(const QString& deviceName);
// The folder of a device's downloaded history files, ending in "/"; empty
// when the system options are not available.
QString pyrometerHistoryFolder(const QString& deviceName);
// The path text of a raw export: the folder, a separator when it has none
// at its end, and the device's folder name.
QString rawExportPathText(const QString& folder, const QString& deviceName);

} // namespace clientframework
