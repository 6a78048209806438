#pragma once

// What the title bar's tests share: a frameless window with the toolkit's
// size states holding a title, a recording sink of the local system logs,
// and the client settings file written with chosen values.

#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTextStream>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/WidgetSizeFactory.h"
#include "platform/orvo7731/ILogcalLog.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"

namespace titletest {

// A main window as the drag frame makes it: frameless, with its own size
// states, the title on top.
class SizedWindow final : public QWidget, public Glimmet::CWidgetSizeFactory {
public:
    SizedWindow() : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch();
    }
    void put(QWidget* title) { static_cast<QVBoxLayout*>(layout())->insertWidget(0, title); }
};

// The system log types written, in order.
class SystemLogSink final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override
    {
        const QJsonObject log =
            QJsonDocument::fromJson(QByteArray::fromStdString(record)).object().value("log").toObject();
        if (log.value("mainType").toInt() != 1)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_types.push_back(log.value("logType").toInt());
    }
    void getLogUser(std::string& guid, std::string& name) override
    {
        guid.clear();
        name.clear();
    }
    std::vector<int> types()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_types;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_types.clear();
    }

private:
    std::mutex m_mutex; // guards m_types
    std::vector<int> m_types;
};

// The client settings file at `path` with the language and the online
// manual addresses, loaded into the process-wide settings.
inline bool WriteClientSettings(const QString& path, unsigned translator, int port = 8080,
    const QString& productPage = QString(), const QString& chineseManual = QString())
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"1.0.0\">\n"
        << "<Translator><Value>" << translator << "</Value></Translator>\n"
        << "<Languages><Value>0,1</Value></Languages>\n"
        << "<HttpPort><Value>" << port << "</Value></HttpPort>\n"
        << "<ProductPageUrl><Value>" << productPage << "</Value></ProductPageUrl>\n"
        << "<UserManualUrlChinese><Value>" << chineseManual << "</Value></UserManualUrlChinese>\n</Setup>\n";
    file.close();
    return clientframework::CClientConfigManager::getInstance()->loadConfig(path);
}

} // namespace titletest
