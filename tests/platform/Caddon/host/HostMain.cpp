// caddon_host <component folder> <http port> <websocket port>
//
// Runs the local service headless on the given folder and ports until
// SIGTERM, SIGINT or the end of standard input, then stops it (standard
// input also takes the test-control lines described below). Prints
// "ready <http> <websocket>" once the three stages ran, "failed" otherwise,
// and "stopped" after the stop; the service log goes to
// "<component folder>/caddon_host.log", never to standard output.
#include "tests/platform/Caddon/host/ServiceHost.h"

#include "platform/Caddon/Control.h"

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

    // A held transaction is told as "held <transaction>".
    caddon::control::setTransactionHeldCallback([](const std::string& name) {
        std::printf("held %s\n", name.c_str());
        std::fflush(stdout);
    });
    // Lines on standard input drive the test control: "pause <transaction>"
    // holds the next store transaction of that name before its commit,
    // "release <transaction>" lets it go; each is answered with its line
    // once applied. "clock <ms>" fixes the site clock; "ticks <n>" moves it
    // on by one second and runs one site tick, n times, and answers after
    // the last. The end of standard input counts as a stop request.
    std::thread input([] {
        std::string pending;
        char buf[256];
        ssize_t n = 0;
        while ((n = ::read(STDIN_FILENO, buf, sizeof buf)) > 0) {
            pending.append(buf, static_cast<std::size_t>(n));
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                const std::size_t blank = line.find(' ');
                const std::string verb = line.substr(0, blank);
                const std::string name = blank == std::string::npos ? std::string() : line.substr(blank + 1);
                if ((verb == "pause" || verb == "release") && !name.empty()) {
                    caddon::control::pauseInTransaction(name, verb == "pause");
                    std::printf("%s\n", line.c_str());
                    std::fflush(stdout);
                } else if ((verb == "clock" || verb == "ticks") && !name.empty()) {
                    const long long value = std::atoll(name.c_str());
                    if (verb == "clock") {
                        caddon::control::setClockMs(value);
                    } else {
                        for (long long i = 0; i < value; ++i) {
                            caddon::control::advanceClockMs(1000);
                            caddon::control::runSiteTick();
                        }
                    }
                    std::printf("%s\n", line.c_str());
                    std::fflush(stdout);
                }
            }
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
