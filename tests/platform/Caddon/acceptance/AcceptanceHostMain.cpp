// The service in a process of its own: `caddon_accept_host <component folder>`
// runs the three stages on that folder (its Setup.xml names the ports),
// prints "ready" once they succeeded and stops when its standard input ends.
// A test kills it to see what the store keeps.

#include <cstdio>
#include <iostream>
#include <string>

#include <easylogging++.h>

#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: caddon_accept_host <component folder>\n";
        return 2;
    }
    el::Configurations conf;
    conf.setToDefault();
    conf.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    conf.setGlobally(el::ConfigurationType::ToFile, "true");
    conf.setGlobally(el::ConfigurationType::Filename, std::string(argv[1]) + "/host.log");
    el::Loggers::setDefaultConfigurations(conf, true);
    setCaddonStoragePointer(el::Helpers::storage());

    caddon::control::setComponentFolder(argv[1]);
    if (!initFrameworkFirst("Brovin") || !initFrameworkSecond() || !initFrameworkLast("Brovin")) {
        std::cout << "failed" << std::endl;
        uninitFramework();
        return 1;
    }
    std::cout << "ready" << std::endl;
    char c = 0;
    while (std::cin.get(c)) {
    }
    uninitFramework();
    return 0;
}
