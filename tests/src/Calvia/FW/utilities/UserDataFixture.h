#pragma once

#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Sorwen/DBCheckImplHelper.h"
#include "platform/Sorwen/DataEncryptionMgr.h"

namespace testsupport {

// The client's first start in a temporary user-data root: the shipped
// benchmark is copied and regenerated, loaded, its values handed to the
// libraries, and the database made from the shipped template.
inline bool PrepareUserData(const QTemporaryDir& dir, const std::string& productName, std::string& component)
{
    const std::string exe = dir.filePath("Client/").toStdString();
    QDir().mkpath(QString::fromStdString(exe));
    harrowin::CUserDataPath& paths = harrowin::CUserDataPath::Instance();
    if (!paths.init(exe, productName, "Brovin")) {
        return false;
    }
    component = paths.componentPath();
    const std::string maintain = std::string(ATELON_STAGE_DIR) + "/Client/maintain/";
    const std::string desetup = component + "DESetup.xml";
    comm_method::CDataEncryptionConfig config;
    if (!QFile::copy(QString::fromStdString(maintain + "DESetup.xml.benchmark"), QString::fromStdString(desetup)) ||
        !config.regenerateConfig(desetup) || !config.loadConfig(desetup)) {
        return false;
    }
    const Base::Encrypt::AESParams previous = Base::Encrypt::SetAESParams(config.getAESParams());
    Base::CSingleton<Sorwen::CDataEncryptionMgr>::Instance().Init(config.getAESParams(), config.getStaticKey(), false,
                                                                   config.getAESParams(), config.getStaticKey(),
                                                                   previous);
    Ostrel::CSQLite3Conn::SetStaticKey(config.getStaticKey());
    Sorwen::DBCheckImplHelperParams params;
    params.templateDir = maintain;
    params.dbDir = component;
    params.dbNames = {"ClientFramework"};
    std::string msg;
    return Sorwen::CDBCheckImplHelper::checkAndUpdateDB(msg, params);
}

// A test suite whose tests share one temporary "Calvia" user-data root: made
// ready after the base fixture's own suite set-up, removed after the last
// test. Each test asserts s_ready before it uses the root.
template <typename Base = ::testing::Test>
class WithUserData : public Base {
protected:
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        s_root = new QTemporaryDir();
        std::string component;
        s_ready = s_root->isValid() && PrepareUserData(*s_root, "Calvia", component);
    }
    static void TearDownTestSuite()
    {
        Base::TearDownTestSuite();
        delete s_root;
        s_root = nullptr;
    }

    static inline QTemporaryDir* s_root = nullptr;
    static inline bool s_ready = false;
};

} // namespace testsupport
