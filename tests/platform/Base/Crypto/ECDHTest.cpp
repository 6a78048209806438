/*
 * Exercises elliptic-curve key agreement in which string ids name the key pairs: each id generates
 * a pair, then combines its private half with the other side's public point, and both sides must
 * reach the same 32 bytes. A public key has to be generated before a shared key can be computed,
 * and freeing an id ends its pair. The first test works on the process-wide instance and so frees
 * its ids at the end; the other two use an instance of their own.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"

TEST(BaseECDH, TwoPartiesAgreeOnTheXCoordinate)
{
    Base::ECDH& ecdh = Base::CSingleton<Base::ECDH>::Instance();
    const std::string client = ecdh.GeneratePublicKey("client");
    const std::string service = ecdh.GeneratePublicKey("service");
    // An uncompressed point is one 0x04 byte followed by two 32-byte coordinates, so 1 + 32 + 32 =
    // 65.
    ASSERT_EQ(client.size(), 65u);
    EXPECT_EQ(client[0], '\x04');
    EXPECT_NE(client, service);
    // The pair is kept until it is freed.
    EXPECT_EQ(ecdh.GeneratePublicKey("client"), client);

    const std::string a = ecdh.ComputeSharedKey("client", service);
    const std::string b = ecdh.ComputeSharedKey("service", client);
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(a, b);

    // Through its Base64 text, as the key travels on the wire.
    std::string decoded;
    ASSERT_TRUE(Base::Encrypt::Base64Decode(decoded, Base::Encrypt::Base64EncodeEx(service)));
    EXPECT_EQ(ecdh.ComputeSharedKey("client", decoded), a);

    ecdh.FreeResource("client");
    EXPECT_TRUE(ecdh.ComputeSharedKey("client", service).empty());
    const std::string renewed = ecdh.GeneratePublicKey("client");
    EXPECT_NE(renewed, client);
    EXPECT_EQ(ecdh.ComputeSharedKey("client", service), ecdh.ComputeSharedKey("service", renewed));
    ecdh.FreeResource("client");
    ecdh.FreeResource("service");
    ecdh.FreeResource("never-made");
}

TEST(BaseECDH, ForeignPointsAreRefused)
{
    Base::ECDH ecdh;
    const std::string mine = ecdh.GeneratePublicKey("1");
    std::string offCurve = mine;
    // Flipping the lowest bit of the last byte leaves x as it was and alters y, so the point drops
    // off the curve although its length and prefix still look right.
    offCurve[64] = static_cast<char>(offCurve[64] ^ 1);
    for (const std::string& peer : {std::string(), std::string("\x04", 1), offCurve, std::string(65, '\0'),
                                    mine.substr(0, 33)}) {
        EXPECT_TRUE(ecdh.ComputeSharedKey("1", peer).empty());
    }
    EXPECT_TRUE(ecdh.ComputeSharedKey("unknown", mine).empty());
}

TEST(BaseECDH, ConcurrentPairsStayApart)
{
    Base::ECDH ecdh;
    const std::string peer = ecdh.GeneratePublicKey("peer");
    std::vector<std::thread> threads;
    std::vector<std::string> secrets(8);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            const std::string id = "k" + std::to_string(i);
            ecdh.GeneratePublicKey(id);
            // Each thread writes its own slot of a vector sized beforehand, so the slots need no
            // lock; the joins make the results visible to the checks.
            secrets[i] = ecdh.ComputeSharedKey(id, peer);
            ecdh.FreeResource(id);
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(secrets[i].size(), 32u);
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(secrets[i], secrets[j]);
        }
    }
}
