#pragma once

// The local configuration page offscreen against the service of the test
// process, logged in as the super user through the client's own path, its
// user data and the guide flags in temporary folders.

#include <memory>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>

#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"
// ui_CSysOptWidget.h comes first from each test program (the form's search path is the test's).

namespace sysopttest {

using clientframework::CBaseSysOpt;
using clientframework::CSystemConfig;
using clientframework::CSystemOptionWidget;

// The operation log of a saved option page.
constexpr int kSavedLog = 1800;

class SysOptTest : public useradmin::UserAdminTest {
protected:
    void SetUp() override
    {
        UserAdminTest::SetUp();
        ASSERT_TRUE(m_profile.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_profile.path());
        sys()->reload();
        notices = std::make_unique<QSignalSpy>(
            Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        events = std::make_unique<QSignalSpy>(Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalAddEvent);
    }
    void TearDown() override
    {
        m_widget.reset();
        Dorvane::CSystemStatusMonitor::SetSpaceProviderForTesting(nullptr);
        UserAdminTest::TearDown();
    }
    static CSystemConfig* sys() { return CClientConfigMgr::Instance()->getSystemConfig(); }
    CSystemOptionWidget& widget()
    {
        if (!m_widget) {
            m_widget = std::make_unique<CSystemOptionWidget>(nullptr);
            m_widget->resize(1100, 880);
            m_widget->show();
        }
        return *m_widget;
    }
    Ui::CSysOptWidget& ui() { return *widget().ui(); }
    CBaseSysOpt& page(int row) { return *widget().page(row); }
    void select(int row)
    {
        ui().m_pListWidget->setCurrentRow(row);
        settle();
    }
    // What the service holds now (R14).
    static protocol::SystemResponse held()
    {
        CSystemConfig reader;
        protocol::SystemResponseData data;
        EXPECT_TRUE(reader.requestServiceConfig(data));
        return data.systemResponse;
    }
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& n : *notices)
            texts << n.at(0).toString();
        return texts;
    }
    QStringList eventTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& n : *events)
            texts << n.at(0).toString();
        return texts;
    }
    void clearNotices()
    {
        notices->clear();
        events->clear();
    }

    std::unique_ptr<QSignalSpy> notices;
    std::unique_ptr<QSignalSpy> events;

private:
    QTemporaryDir m_profile;
    std::unique_ptr<CSystemOptionWidget> m_widget;
};

} // namespace sysopttest
