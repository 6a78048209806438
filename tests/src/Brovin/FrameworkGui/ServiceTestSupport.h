#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace brovintest {

// Copies the staged Server/ folder (resources and script) into `root`
// /Server and returns that folder with a trailing "/"; the user data then
// lands in `root`/UserData.
inline std::string stageServerCopy(const QString& root)
{
    const QString from = QStringLiteral(ATELON_STAGE_DIR "/Server");
    const QString to = root + QStringLiteral("/Server");
    std::function<void(const QString&, const QString&)> copyDir = [&](const QString& a, const QString& b) {
        QDir().mkpath(b);
        for (const QFileInfo& fi : QDir(a).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                copyDir(fi.filePath(), b + "/" + fi.fileName());
            else if (fi.fileName() != QLatin1String("Brovin"))
                QFile::copy(fi.filePath(), b + "/" + fi.fileName());
        }
    };
    copyDir(from, to);
    return (to + "/").toStdString();
}

// Acts on the next modal dialog as soon as it is shown (the code under test
// runs it with exec()).
inline void onNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

// Logging as the service sets it up (a Fatal record never aborts) and the
// skin registered, for suites that build windows without the application.
inline void setUpServiceBasics(const std::string& exeDir);

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

} // namespace brovintest

#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

inline void brovintest::setUpServiceBasics(const std::string& exeDir)
{
    initLog("");
    Dorvane::CRCCLoadManager::Instance().setRccPath(exeDir + "rcc");
    Dorvane::CRCCLoadManager::Instance().loadSkin("BlackRed");
}
