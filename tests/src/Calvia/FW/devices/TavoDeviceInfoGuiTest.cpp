/*
 * Feeds hand-made library records to the discovery callback and checks the events that reach a
 * receiver on the GUI thread. A record is filled with distinct values, passed to the callback on a
 * second thread, and comes back as a copied info with its event kind. From there the tests check
 * which kinds are posted, how fields are copied, cut and zeroed, and when two infos mean the same
 * device. The last test looks at the event class by itself, without the callback.
 */
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaType>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "src/Calvia/FW/devices/TavoDeviceInfo.h"

using clientframework::CTavoEvent;

namespace {

// Takes the discovery events posted to it, noting the thread each arrived on.
class Receiver : public QObject {
public:
    // Holds the info by value, since Qt deletes a posted event once it has been delivered.
    struct Got {
        int kind;
        TavoDeviceInfo info;
        bool onGuiThread;
    };
    std::vector<Got> got;
    // Counts events that carry the type QEvent::User but are not a CTavoEvent; deliver() expects
    // none.
    int otherUserEvents = 0;

    bool event(QEvent* e) override
    {
        // CTavoEvent uses the plain QEvent::User type, so the type number alone cannot tell it
        // from another user event; the cast can.
        if (auto* t = dynamic_cast<CTavoEvent*>(e)) {
            got.push_back({t->kind(), t->info(), QThread::currentThread() == qApp->thread()});
            return true;
        }
        if (e->type() == QEvent::User)
            ++otherUserEvents;
        return QObject::event(e);
    }
};

// Writes no terminator: the field must be zeroed beforehand, and a text of N or more characters
// fills it to the last byte.
template <std::size_t N>
void put(char (&field)[N], const char* text)
{
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// A record with every read field filled with something distinct.
TAVO_DEVICE_RECORD fullRecord(int kind)
{
    TAVO_DEVICE_RECORD r;
    std::memset(&r, 0x5A, sizeof r); // bytes nobody reads are not zero either
    // The text fields are cleared again after the fill, because put() relies on zeros behind the
    // text; otherwise "SN-0001" would be followed by 0x5A bytes.
    std::memset(r.serialNumber, 0, sizeof r.serialNumber);
    std::memset(r.macAddress, 0, sizeof r.macAddress);
    std::memset(r.ipv4Address, 0, sizeof r.ipv4Address);
    std::memset(r.ipv4SubnetMask, 0, sizeof r.ipv4SubnetMask);
    std::memset(r.firmwareVersion, 0, sizeof r.firmwareVersion);
    std::memset(r.secondVersion, 0, sizeof r.secondVersion);
    std::memset(r.bootTime, 0, sizeof r.bootTime);
    std::memset(r.deviceModel, 0, sizeof r.deviceModel);
    std::memset(r.ipv4Gateway, 0, sizeof r.ipv4Gateway);
    std::memset(r.ipv6Address, 0, sizeof r.ipv6Address);
    std::memset(r.ipv6Gateway, 0, sizeof r.ipv6Gateway);
    put(r.serialNumber, "SN-0001");
    put(r.macAddress, "02:00:00:00:00:01");
    put(r.ipv4Address, "127.0.30.1");
    put(r.ipv4SubnetMask, "255.255.255.0");
    r.deviceCode = 77;
    r.port = 8000;
    put(r.firmwareVersion, "V5.5.0 build 200101");
    put(r.secondVersion, "DSP V1.0 build 200101 extra tail");
    put(r.bootTime, "2024-06-01 08:00:00");
    r.kind = kind;
    put(r.deviceModel, "TB-2560");
    put(r.ipv4Gateway, "127.0.30.254");
    put(r.ipv6Address, "fe80::1");
    put(r.ipv6Gateway, "fe80::fe");
    r.ipv6PrefixLength = 64;
    r.supportFlags = 7;
    r.dhcpEnabled = 1;
    r.gatewayFlag = 1;
    // The largest unsigned 16-bit value; taken as signed it would turn into -1, so it shows how
    // the port is widened.
    r.httpPort = 65535;
    r.inactive = 1;
    r.statusFlags = 2;
    r.extraFlag = 9;
    return r;
}

// Calls the callback from a thread of its own, as the library does, and
// delivers what it posted.
std::vector<Receiver::Got> deliver(const std::vector<TAVO_DEVICE_RECORD>& records)
{
    // Created on the calling thread, so events posted to it from the other thread wait in this
    // thread's queue.
    Receiver receiver;
    std::thread library([&] {
        for (const TAVO_DEVICE_RECORD& r : records)
            tavoDeviceCallback(&r, &receiver);
    });
    // Joining first means that every record has been through the callback before the queue is
    // emptied, and that no callback still uses the receiver when it goes out of scope.
    library.join();
    // Delivers the waiting events at once, without running an event loop, and for this receiver
    // alone.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.otherUserEvents, 0);
    return receiver.got;
}

// Library kinds 1 to 3 keep their number, 4 arrives as 1, and the other values tried, among them
// 0, -1 and 1000, post nothing.
TEST(TavoDeviceRecord, KindsOfTheLibraryBecomeEventKindsOnTheGuiThread)
{
    const struct {
        int libraryKind;
        int eventKind; // 0: nothing posted
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 0}, {-1, 0}, {1000, 0}};
    for (const auto& row : rows) {
        const std::vector<Receiver::Got> got = deliver({fullRecord(row.libraryKind)});
        if (row.eventKind == 0) {
            EXPECT_TRUE(got.empty()) << row.libraryKind;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << row.libraryKind;
        EXPECT_EQ(got[0].kind, row.eventKind) << row.libraryKind;
        EXPECT_TRUE(got[0].onGuiThread);
    }
    // Kind 4 is handled exactly as a finding.
    const auto found = deliver({fullRecord(1)});
    const auto four = deliver({fullRecord(4)});
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(four.size(), 1u);
    // The two records differ only in their kind, so the infos must agree in every byte, padding
    // included.
    EXPECT_EQ(std::memcmp(&found[0].info, &four[0].info, sizeof(TavoDeviceInfo)), 0);
}

TEST(TavoDeviceRecord, AFindingCopiesEveryFieldAndAGoneNoticeOnlyTheIdentity)
{
    // Events of equal priority arrive in the order posted, so got[0] belongs to kind 2 and got[1]
    // to kind 3.
    const auto got = deliver({fullRecord(2), fullRecord(3)});
    ASSERT_EQ(got.size(), 2u);
    const TavoDeviceInfo& i = got[0].info;
    EXPECT_EQ(tavoText(i.serialNumber), "SN-0001");
    EXPECT_EQ(tavoText(i.macAddress), "02:00:00:00:00:01");
    EXPECT_EQ(tavoText(i.ipv4Address), "127.0.30.1");
    EXPECT_EQ(tavoText(i.ipv4SubnetMask), "255.255.255.0");
    EXPECT_EQ(tavoText(i.ipv4Gateway), "127.0.30.254");
    EXPECT_EQ(tavoText(i.ipv6Address), "fe80::1");
    EXPECT_EQ(tavoText(i.ipv6Gateway), "fe80::fe");
    EXPECT_EQ(tavoText(i.firmwareVersion), "V5.5.0 build 200101");
    EXPECT_EQ(tavoText(i.extraVersionText), "DSP V1.0 build 20010") << "the head of 20 bytes";
    EXPECT_EQ(tavoText(i.bootTime), "2024-06-01 08:00:00");
    EXPECT_EQ(tavoText(i.deviceModel), "TB-2560");
    EXPECT_EQ(i.libraryCode, 77);
    EXPECT_EQ(i.port, 8000);
    EXPECT_EQ(i.httpPort, 65535) << "widened unsigned";
    // The source record is full of 0x5A wherever nothing was set, so a zero here was not picked up
    // from leftover bytes.
    EXPECT_EQ(i.spareValue1, 0);
    EXPECT_EQ(i.spareValue2, 0);
    EXPECT_EQ(i.validMark, 1);
    EXPECT_EQ(i.ipv6PrefixLength, 64);
    EXPECT_EQ(i.dhcpEnabled, 1);
    EXPECT_EQ(i.gatewayFlag, 1);
    EXPECT_EQ(i.supportFlags, 7);
    EXPECT_EQ(i.inactive, 1);
    EXPECT_EQ(i.statusFlags, 2);
    EXPECT_EQ(i.extraFlag, 9);
    EXPECT_EQ(i.serialNumber[48], 0) << "the serial's 64-byte field is filled only to 48";

    TavoDeviceInfo expected;
    // memcmp also looks at padding, so the expected info is zeroed as a whole before the two
    // identity texts go in.
    std::memset(&expected, 0, sizeof expected);
    std::strcpy(expected.serialNumber, "SN-0001");
    std::strcpy(expected.macAddress, "02:00:00:00:00:01");
    EXPECT_EQ(std::memcmp(&got[1].info, &expected, sizeof expected), 0) << "validMark 0, the rest zero";
}

// Fills source fields to their last byte, where a copy that looked for a terminator would run on
// into the neighbour: the address would continue with "255.255...". The copy must stop at the
// source's width or the target's, whichever is smaller.
TEST(TavoDeviceRecord, FullWidthTextsStayInsideTheirFields)
{
    TAVO_DEVICE_RECORD r = fullRecord(1);
    // 16 bytes without a terminator, the next field right behind.
    std::memcpy(r.ipv4Address, "127.100.100.1001", 16);
    std::memcpy(r.ipv4SubnetMask, "255.255.255.2559", 16);
    std::memset(r.bootTime, 'T', sizeof r.bootTime); // 48 characters, no terminator
    std::memset(r.serialNumber, 'S', sizeof r.serialNumber);
    const auto got = deliver({r});
    ASSERT_EQ(got.size(), 1u);
    const TavoDeviceInfo& i = got[0].info;
    EXPECT_EQ(tavoText(i.ipv4Address), "127.100.100.1001");
    EXPECT_EQ(tavoText(i.ipv4SubnetMask), "255.255.255.2559");
    EXPECT_EQ(i.ipv4Address[16], 0) << "nothing of the next field";
    EXPECT_EQ(i.ipv4SubnetMask[16], 0);
    EXPECT_EQ(i.ipv4Address[19], 0) << "the 20-byte field keeps its terminator";
    // 48 characters go into 24 bytes, which leaves no room for a terminator; tavoText() must
    // therefore stop at the field's size.
    EXPECT_EQ(tavoText(i.bootTime), QByteArray(24, 'T')) << "cut to 24, read bounded";
    EXPECT_EQ(tavoText(i.deviceModel), "TB-2560") << "the field after the boot time is its own";
    EXPECT_EQ(tavoText(i.serialNumber), QByteArray(48, 'S'));
}

TEST(TavoDeviceRecord, IdentityIsSerialAndMacTogether)
{
    TavoDeviceInfo a = defaultTavoDeviceInfo();
    TavoDeviceInfo b = defaultTavoDeviceInfo();
    std::strcpy(a.serialNumber, "SN-1");
    std::strcpy(b.serialNumber, "SN-1");
    std::strcpy(a.macAddress, "02:00:00:00:00:01");
    std::strcpy(b.macAddress, "02:00:00:00:00:02");
    EXPECT_FALSE(sameTavoDevice(a, b)) << "same serial, other MAC: two devices";
    std::strcpy(b.macAddress, "02:00:00:00:00:01");
    // A different port must not matter: the two infos still count as one device.
    b.port = 9000;
    EXPECT_TRUE(sameTavoDevice(a, b));
    std::strcpy(b.serialNumber, "sn-1");
    EXPECT_FALSE(sameTavoDevice(a, b)) << "case counts";
}

TEST(CTavoEvent, IsAUserEventRegisteredUnderItsNameAndCopiesItsRecord)
{
    const CTavoEvent byDefault;
    EXPECT_EQ(byDefault.type(), QEvent::User);
    // The number is checked beside the name because the type is the first value Qt leaves to
    // applications, with no offset added.
    EXPECT_EQ(static_cast<int>(byDefault.type()), 1000);
    EXPECT_EQ(byDefault.kind(), 1);
    TavoDeviceInfo defaults = defaultTavoDeviceInfo();
    EXPECT_EQ(std::memcmp(&byDefault.info(), &defaults, sizeof defaults), 0);
    EXPECT_EQ(defaults.validMark, 1);
    // QMetaType::type() gives 0 for a name that is not registered.
    EXPECT_NE(QMetaType::type("CTavoEvent"), 0);

    std::strcpy(defaults.serialNumber, "SN-9");
    const CTavoEvent original(3, defaults);
    // Overwrites the source after the event was built, so an event that kept a reference would now
    // show "changed".
    std::strcpy(defaults.serialNumber, "changed");
    const CTavoEvent copy(original);
    EXPECT_EQ(copy.kind(), 3);
    EXPECT_EQ(tavoText(copy.info().serialNumber), "SN-9") << "the record was copied, not referenced";
    EXPECT_EQ(copy.type(), QEvent::User);
}

} // namespace
