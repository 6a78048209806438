// caddon_host <component folder> <http port> <websocket port>
//
// Runs the local service headless on the given folder and ports until
// SIGTERM, SIGINT or the end of standard input, then stops it. Prints
// "ready <http> <websocket>" once the three stages ran, "failed" otherwise,
// and "stopped" after the stop; the service log goes to
// "<component folder>/caddon_host.log", never to standard output.
#include "tests/platform/Caddon/host/ServiceHost.h"

#include <easylogging++.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <component folder> <http port> <websocket port>\n", argv[0]);
        return 2;
    }
    const long http = std::strtol(argv[2], nullptr, 10);
    const long ws = std::strtol(argv[3], nullptr, 10);
    if (http < 1 || http > 65535 || ws < 1 || ws > 65535) {
        std::fprintf(stderr, "ports must lie in 1..65535\n");
        return 2;
    }

    // The signals are taken by one waiting thread; every other thread
    // (the service's own included) has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder += "/";
    el::Configurations log;
    log.setToDefault();
    log.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    log.setGlobally(el::ConfigurationType::ToFile, "true");
    log.setGlobally(el::ConfigurationType::Filename, folder + "caddon_host.log");
    el::Loggers::reconfigureAllLoggers(log);

    caddontest::ServiceHost host(folder);
    if (!host.WriteSetup(static_cast<std::uint16_t>(http), static_cast<std::uint16_t>(ws)) || !host.Start()) {
        std::printf("failed\n");
        std::fflush(stdout);
        return 1;
    }
    std::printf("ready %u %u\n", host.httpPort(), host.webSocketPort());
    std::fflush(stdout);

    // End of standard input counts as a stop request too.
    std::thread input([] {
        char buf[256];
        while (::read(STDIN_FILENO, buf, sizeof buf) > 0) {
        }
        ::kill(::getpid(), SIGTERM);
    });
    input.detach();

    int sig = 0;
    sigwait(&stopSignals, &sig);
    host.Stop();
    std::printf("stopped\n");
    std::fflush(stdout);
    return 0;
}
