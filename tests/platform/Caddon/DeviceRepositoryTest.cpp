/*
 * Tests the device tables over a new SQLite store for each test. Rows go in through the
 * devicestore functions inside CStore::Write, and are read back through CDeviceRepository or plain
 * SQL inside CStore::Read. One test covers which devices count as duplicates, the other what
 * disappears along with a device.
 */
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

using namespace caddon;
using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Recordset;

namespace {

class DeviceRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        StoreOptions options;
        options.path = m_dir.filePath("ServiceData.db").toStdString();
        ASSERT_TRUE(m_store.Open(options));
    }

    static DeviceRow Device(const std::string& guid, const std::string& address, int port)
    {
        DeviceRow d;
        d.guid = guid;
        d.alias = "dev " + guid;
        d.address = address;
        d.port = port;
        // Octal escapes: \10 is 8 and \17 is 15, so these are the bytes 0 to 15. The length is
        // given because the first byte is NUL and would otherwise end the string at once.
        d.passwordIv = std::string("\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17", 16);
        return d;
    }
    // Leaves address and port at their defaults. Several such rows can be stored together, so the
    // address rule must not apply to this mode.
    static DeviceRow Serial(const std::string& guid, const std::string& comPort, int addr)
    {
        DeviceRow d;
        d.guid = guid;
        d.alias = "serial " + guid;
        d.addMode = 2;
        d.comPort = comPort;
        d.comDevAddr = addr;
        return d;
    }
    static ChannelRow Channel(const std::string& guid, const std::string& device, int no)
    {
        ChannelRow c;
        c.guid = guid;
        c.deviceGuid = device;
        c.no = no;
        c.name = "Camera " + std::to_string(no);
        return c;
    }

    int Count(const std::string& sql) const
    {
        // Stays -1 if the read never reaches the query, which no count can equal.
        int n = -1;
        m_store.Read([&](CSQLite3Conn& db) {
            CSQLite3Recordset rs;
            db.Execute(sql, rs);
            n = rs.GetInt(0);
            return true;
        });
        return n;
    }

    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder is removed.
    QTemporaryDir m_dir;
    CStore m_store;
};

TEST_F(DeviceRepositoryTest, AddressAndBusPairsAreUniqueOnlyWithinTheirMode)
{
    struct Case {
        const char* what;
        DeviceRow row;
        bool accepted;
    };
    // The order matters, as each row is judged against those accepted before it. "c" clashes with
    // "a" on address and port, "f" with "d" on bus and slave, and the last row repeats the GUID
    // "a" with a new address.
    const Case cases[] = {
        {"first network device", Device("a", "10.0.0.1", 8000), true},
        {"same address, other port", Device("b", "10.0.0.1", 8001), true},
        {"same address and port", Device("c", "10.0.0.1", 8000), false},
        {"first serial device", Serial("d", "COM1", 1), true},
        {"second slave on the bus", Serial("e", "COM1", 2), true},
        {"same bus and slave", Serial("f", "COM1", 1), false},
        {"same guid", Device("a", "10.0.0.9", 8000), false},
    };
    for (const Case& c : cases) {
        // The lambda itself returns true, so a refusal has to come from the insert failing and
        // Write turning that into false.
        const bool ok = m_store.Write("add", [&](CSQLite3Conn& db) {
            devicestore::InsertDevice(db, c.row);
            return true;
        });
        EXPECT_EQ(ok, c.accepted) << c.what;
    }
    CDeviceRepository repo(m_store);
    const auto all = repo.All();
    // The accepted rows are a, b, d and e, in that order, so index 2 is the serial device d.
    ASSERT_EQ(all.size(), 4u);
    // The value starts with a NUL byte, so a size of 16 shows that it was stored as binary and not
    // cut at the first zero.
    EXPECT_EQ(all[0].passwordIv.size(), 16u);
    EXPECT_EQ(all[2].comPort, "COM1");
    EXPECT_EQ(all[2].address, "");
    bool found = false;
    m_store.Read([&](CSQLite3Conn& db) {
        found = devicestore::FindDeviceBySerial(db, "COM1", 2).has_value() &&
                devicestore::FindDeviceByAddress(db, "10.0.0.1", 8001).has_value() &&
                !devicestore::FindDeviceByAddress(db, "10.0.0.1", 8002).has_value();
        return true;
    });
    EXPECT_TRUE(found);
}

TEST_F(DeviceRepositoryTest, DeletingADeviceTakesItsChannelsOutputsPicturesAndElements)
{
    // Parents go in before the rows that refer to them: the device, then its channels, then the
    // group, then the elements.
    ASSERT_TRUE(m_store.Write("add", [&](CSQLite3Conn& db) {
        devicestore::InsertDevice(db, Device("dev", "10.0.0.1", 8000));
        devicestore::InsertChannel(db, Channel("ch1", "dev", 1));
        devicestore::InsertChannel(db, Channel("ch2", "dev", 2));
        devicestore::InsertAlarmOutput(db, {"out1", "dev", 1, "Output 1", false});
        devicestore::PutChannelPicture(db, {"ch1", "pic/ch1.jpg", 5, 10});
        db.Execute("INSERT INTO groups(guid, name, by_device, device_guid) VALUES('g', 'dev', 1, 'dev')");
        db.Execute("INSERT INTO elements(guid, group_guid, name, resource_guid, device_guid) "
                   "VALUES('e1', 'g', 'Camera 1', 'ch1', 'dev'), ('e2', 'g', 'Camera 2', 'ch2', 'dev')");
        return true;
    }));
    // A channel joins at most one group.
    EXPECT_FALSE(m_store.Write("second element", [&](CSQLite3Conn& db) {
        // This insert is fine by itself. It is undone because the element after it breaks the rule
        // for ch1, so the count below is still 1.
        db.Execute("INSERT INTO groups(guid, name) VALUES('g2', 'other')");
        db.Execute("INSERT INTO elements(guid, group_guid, name, resource_guid) VALUES('e3', 'g2', 'x', 'ch1')");
        return true;
    }));
    EXPECT_EQ(Count("SELECT count(*) FROM groups"), 1);

    CDeviceRepository repo(m_store);
    // The second argument may be a channel number or a channel GUID: "2" finds ch2 by number and
    // "ch1" finds number 1 by GUID.
    EXPECT_EQ(repo.FindChannel("dev", "2")->guid, "ch2");
    EXPECT_EQ(repo.FindChannel("dev", "ch1")->no, 1);
    EXPECT_FALSE(repo.FindChannel("dev", "3"));
    EXPECT_FALSE(repo.FindChannel("other", "ch1"));
    // Twenty digits do not fit a 64-bit integer, so this must end as a miss, not as an exception
    // or a wrapped number.
    EXPECT_FALSE(repo.FindChannel("dev", "99999999999999999999"));

    bool removed = false;
    ASSERT_TRUE(m_store.Write("delete", [&](CSQLite3Conn& db) {
        removed = devicestore::DeleteDevice(db, "dev");
        return true;
    }));
    EXPECT_TRUE(removed);
    for (const char* table : {"devices", "channels", "alarm_outputs", "channel_pictures", "elements"}) {
        EXPECT_EQ(Count(std::string("SELECT count(*) FROM ") + table), 0) << table;
    }
    // The by-device group stays for the caller to remove, no longer naming the device.
    EXPECT_EQ(Count("SELECT count(*) FROM groups WHERE device_guid IS NULL"), 1);
    std::size_t faults = 99;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("PRAGMA foreign_key_check", rs);
        faults = rs.GetRowCount();
        return true;
    });
    EXPECT_EQ(faults, 0u);

    bool again = true;
    ASSERT_TRUE(m_store.Write("delete", [&](CSQLite3Conn& db) {
        // Deleting a device that is gone is not an error: the write succeeds and the result is
        // false.
        again = devicestore::DeleteDevice(db, "dev");
        return true;
    }));
    EXPECT_FALSE(again);
}

} // namespace
