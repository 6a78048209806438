#pragma once

// What the home page's tests share: a frame that records the modules it is
// asked to open, the window manager and restore registry around it, module
// rows like the component table's, and a translator of chosen words.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QTranslator>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"

namespace homepagetest {

// Stands in for the main window's drag frame: records "name|parameter" of
// each frame it is asked to open.
class RecordingFrame final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (auto* custom = dynamic_cast<clientframework::CCustomEvent*>(e)) {
            opened << custom->GetPairData(clientframework::CCustomEvent::kKeyName).toString() + QLatin1Char('|') +
                          custom->GetPairData(clientframework::CCustomEvent::kKeyParameter).toString();
            return true;
        }
        return QObject::event(e);
    }
    QStringList opened;
};

// A real window manager over a registry of its own whose only frame is a
// recording one.
class RecordingWindowManager {
public:
    RecordingWindowManager()
    {
        EXPECT_TRUE(m_dir.isValid());
        m_registry = std::make_unique<clientframework::CClientRestoreManager>(
            m_dir.filePath(QStringLiteral("ClientRestore.xml")));
        m_registry->registerFrame(&frame, &m_window, 0);
        manager = std::make_unique<clientframework::CMainWindowManager>(m_registry.get());
    }
    ~RecordingWindowManager() { m_registry->unregisterFrame(&frame); }

    RecordingFrame frame;
    std::unique_ptr<clientframework::CMainWindowManager> manager;

private:
    QTemporaryDir m_dir;
    QWidget m_window;
    std::unique_ptr<clientframework::CClientRestoreManager> m_registry;
};

// A module row with a 64 x 64 picture of one colour.
inline clientframework::AppItem MakeAppItem(const std::string& key, const QColor& colour = Qt::darkCyan)
{
    clientframework::AppItem item;
    item.key = key;
    item.name = QString::fromStdString(key) + QStringLiteral(" name");
    item.description = QString::fromStdString(key) + QStringLiteral(" description");
    item.panelIcon = QPixmap(64, 64);
    item.panelIcon.fill(colour);
    return item;
}

inline std::vector<clientframework::AppItem> ThreeModules()
{
    return {MakeAppItem("MainView"), MakeAppItem("Alarm"), MakeAppItem("History")};
}

// The process-wide client settings with the language `translator`.
inline bool UseLanguage(const QString& path, unsigned translator)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"1.0.0\">\n"
        << "<Translator><Value>" << translator << "</Value></Translator>\n"
        << "<Languages><Value>0,1</Value></Languages>\n</Setup>\n";
    file.close();
    return clientframework::CClientConfigManager::getInstance()->loadConfig(path);
}

// Translates the chosen (context, key) pairs and nothing else.
class WordTranslator final : public QTranslator {
public:
    using Words = std::map<std::pair<std::string, std::string>, QString>;
    explicit WordTranslator(Words words) : m_words(std::move(words)) {}

    QString translate(const char* context, const char* key, const char*, int) const override
    {
        const auto found = m_words.find({context ? context : "", key ? key : ""});
        return found == m_words.end() ? QString() : found->second;
    }
    bool isEmpty() const override { return false; }

private:
    Words m_words;
};

} // namespace homepagetest
