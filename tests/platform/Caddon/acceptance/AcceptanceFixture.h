#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/Caddon/Control.h"
#include "platform/Caddon/Credential.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"

namespace acceptance {

// 2025-12-06T05:46:40Z: the service clock every test starts from.
constexpr std::int64_t kStartClockMs = 1765000000000;
constexpr char kAdminName[] = "admin";
constexpr char kAdminPassword[] = "Adm1n-pass";

// A fresh service (empty store, free ports) for every test, the client's
// runtime for the whole program.
class AcceptanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        caddon::SetCredentialIterationsForTesting(1000); // PBKDF2 stays cheap in tests
        startClientRuntime();
    }
    static void TearDownTestSuite() { stopClientRuntime(); }

    void SetUp() override
    {
        caddon::control::setClockMs(kStartClockMs);
        ASSERT_TRUE(service.start());
        pointClientAt(service.httpPort());
    }
    void TearDown() override
    {
        clientDrop();
        service.stop();
    }

    // Registers the super user and logs the client in with it.
    void registerAdmin(ClientSecrets* secrets = nullptr)
    {
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, true, secrets));
    }

    CServiceRun service;
};

} // namespace acceptance
