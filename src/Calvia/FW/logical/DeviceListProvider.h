#pragma once

// The client's device list for the client-logic library: installed at the
// communication start-up, removed at its shut-down.

namespace clientframework {

// Installs the provider that answers quarrin::CDeviceManagerDelegate with
// the service's device list (the device-list request, query type 1), and
// the reader through which the library's notification centre reads the
// service's device and channel pushes.
void installDeviceListProvider();
void uninstallDeviceListProvider();

} // namespace clientframework
