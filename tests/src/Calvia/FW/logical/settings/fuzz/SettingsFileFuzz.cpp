// Fuzz target of the client settings file: the input is written as a
// settings file and read by CClientConfigManager::loadConfig (with its
// getters), then merged with a fixed settings file, as source or as
// target, by CConfigUpgradeManager::mergeByPath or mergeTopLevel. A result
// that breaks what a caller relies on aborts.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"

namespace {

const char kFixture[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<Setup Version=\"1.0.0\">\n"
                        "  <Translator><Value>1</Value></Translator>\n"
                        "  <Skin><Value>BlackRedSkin</Value></Skin>\n"
                        "  <Group><HttpPort><Value>8080</Value></HttpPort></Group>\n"
                        "  <IPAddress><Value>127.0.0.1</Value></IPAddress>\n"
                        "</Setup>\n";

void removeWorkFolder();

// A folder of this process on a memory file system when there is one,
// removed when the process ends.
QString workFolder()
{
    // Never destroyed: the removal at exit still reads it.
    static const QString* folder = [] {
        const char* base = std::getenv("ATELON_TEST_TMP");
        QString root = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                   : QString::fromLocal8Bit(base ? base : "/tmp");
        const QString path = root + QStringLiteral("/settings-fuzz-") + QString::number(::getpid()) + QLatin1Char('/');
        QDir().mkpath(path);
        auto* made = new QString(path);
        std::atexit(removeWorkFolder);
        return made;
    }();
    return *folder;
}

void removeWorkFolder()
{
    QDir(workFolder()).removeRecursively();
}

bool writeFile(const QString& path, const char* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = workFolder() + QStringLiteral("input.xml");
    const QString fixture = workFolder() + QStringLiteral("fixture.xml");
    if (!writeFile(input, reinterpret_cast<const char*>(data), size))
        return 0;

    clientframework::CClientConfigManager settings;
    if (settings.loadConfig(input)) {
        const int port = settings.getHttpPort();
        check(port >= 1 && port <= 65535);
        check(settings.getServerAddress() == QStringLiteral("127.0.0.1"));
        check(!settings.getSkin().isEmpty() || settings.findConfig(clientframework::CClientConfigManager::KEY_SKIN));
        settings.getTranslator();
        settings.getLanguages();
        settings.getSkinTypes();
    } else {
        check(settings.entryCountForTesting() == 0);
    }

    // One merge per input, picked by its length: the input as the source of
    // a fixed file or as the file the fixed one is merged into.
    clientframework::CConfigUpgradeManager upgrade;
    writeFile(fixture, kFixture, sizeof(kFixture) - 1);
    switch (size % 4) {
    case 0:
        upgrade.mergeByPath(input, fixture);
        break;
    case 1:
        upgrade.mergeByPath(fixture, input);
        break;
    case 2:
        upgrade.mergeTopLevel(input, fixture);
        break;
    default:
        upgrade.mergeTopLevel(fixture, input);
        break;
    }
    return 0;
}
