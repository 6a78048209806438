/*
 * Tests the key configuration and its file helpers on real files in a temporary folder. A plain
 * XML document is enciphered, stored through writeFile and loaded again, and the keys derived from
 * its four segments are compared with digests computed here. Other tests cover padding, the
 * fallback to a second file, refused input with its log records, renewed segments, the cipher
 * setting in the environment and the access modes on disk. The environment and the umask belong to
 * the whole process, so the tests that change them put them back.
 */
#include <fstream>
#include <set>
#include <sstream>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "Common/CommonMethod/XmlProto.h"
#include "platform/Base/StringUtil.h"
#include "tests/Common/CommonMethod/LogCapture.h"

using namespace comm_method;

namespace {

// Reads the bytes directly instead of through readFile, which drops trailing line feeds and would
// hide the padding. A file that cannot be opened reads as empty.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test gets its own fixture object and so its own folder, which lets tests reuse names such
// as DESetup.xml.
class DESetup : public ::testing::Test {
protected:
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    // Writes the bytes as given, without writeFile's padding. The temporary stream closes at the
    // end of the statement, so the file is complete for the next read.
    void put(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    // A stored file made from a plain document.
    std::string stored(const char* name, const std::string& xml)
    {
        std::string enciphered;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(CDataEncryptionConfig::encryptionXML(xml, enciphered));
        const std::string file = path(name);
        EXPECT_TRUE(writeFile(file, enciphered));
        return file;
    }

    QTemporaryDir m_dir;
    // One-letter segments keep the digest inputs short, and Version is there to show that
    // regenerating leaves other elements alone.
    const std::string kDocument = "<DESetup><Version>3</Version><Segments><Segment1>a</Segment1>"
                                  "<Segment2>b</Segment2><Segment3>c</Segment3><Segment4>d</Segment4>"
                                  "</Segments></DESetup>";
};

} // namespace

// The size written is the larger of the old size and the text, rounded up to a multiple of 512:
// 2000 old bytes with 700 of text give 2048, while 100 with 700 give 1024.
TEST_F(DESetup, WriteFilePadsToWholeBlocksAndReplacesAtomically)
{
    struct Case {
        std::size_t before; // 0: no file
        std::size_t text;
        std::size_t written;
    };
    for (const Case c : {Case{2000, 700, 2048}, Case{100, 700, 1024}, Case{0, 512, 512}, Case{0, 1, 512},
                         Case{4096, 10, 4096}}) {
        SCOPED_TRACE(std::to_string(c.before) + "/" + std::to_string(c.text));
        const std::string file = path("pad");
        // Without this, the file of the previous case would count as the old one and raise the
        // expected size.
        QFile::remove(QString::fromStdString(file));
        if (c.before) {
            put(file, std::string(c.before, 'o'));
        }
        // The two line feeds must be dropped before the size is worked out: 512 characters plus 2
        // would otherwise need 1024 bytes, not 512.
        ASSERT_TRUE(writeFile(file, std::string(c.text, 'x') + "\n\n"));
        const std::string bytes = Read(file);
        ASSERT_EQ(bytes.size(), c.written);
        EXPECT_EQ(bytes.substr(0, c.text), std::string(c.text, 'x'));
        // Everything after the text must be a line feed; any 'o' found here would come from the
        // old file.
        EXPECT_EQ(bytes.find_first_not_of('\n', c.text), std::string::npos) << "old bytes left behind";
    }
    // Nothing but line feeds is empty once trimmed, so the write is refused and no file is
    // created.
    EXPECT_FALSE(writeFile(path("empty"), "\n"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("empty"))));
    EXPECT_FALSE(writeFile(path("no/such/folder/file"), "x"));
}

TEST_F(DESetup, ReadFileFallsBackToTheDataTwin)
{
    std::string content;
    // Only the trailing line feeds go; the carriage return belongs to the content and stays.
    put(path("DESetup.data"), "twin\r\n\n\n");
    EXPECT_TRUE(readFile(path("DESetup.xml"), content));
    EXPECT_EQ(content, "twin\r");
    // An empty main file is treated like a missing one, so the twin still answers.
    put(path("DESetup.xml"), "");
    EXPECT_TRUE(readFile(path("DESetup.xml"), content));
    EXPECT_EQ(content, "twin\r");
    put(path("DESetup.xml"), "main");
    EXPECT_TRUE(readFile(path("DESetup.xml"), content));
    EXPECT_EQ(content, "main");
    put(path("other"), "second");
    EXPECT_TRUE(readFile(path("missing"), content, path("other")));
    EXPECT_EQ(content, "second");
    EXPECT_FALSE(readFile("no-separator", content));
    // DESetup.data exists in this folder but does not help: the twin is looked up under the
    // requested base name.
    EXPECT_FALSE(readFile(path("none.xml"), content));

    std::string folder, base, ext = "kept";
    ASSERT_TRUE(splitPath("C:\\x\\DESetup.xml", folder, base, ext));
    EXPECT_EQ(folder + "|" + base + "|" + ext, "C:\\x|DESetup|xml");
    // The preset value shows that ext is left untouched when the last component has no dot; the
    // dot in the folder a.b does not count.
    ext = "kept";
    ASSERT_TRUE(splitPath("/a.b/name", folder, base, ext));
    EXPECT_EQ(folder + "|" + base + "|" + ext, "/a.b|name|kept");
    EXPECT_FALSE(splitPath("name.xml", folder, base, ext));
}

// Checks the shape of the derived values first, then the exact bytes, then which segments each
// value depends on.
TEST_F(DESetup, LoadDerivesKeysFromTheSegments)
{
    const std::string file = stored("DESetup.xml", kDocument);
    CDataEncryptionConfig config;
    ASSERT_TRUE(config.loadConfig(file));
    EXPECT_EQ(config.getPath(), file);
    const auto& params = config.getAESParams();
    // The key is 8 digest bytes written as 16 upper-case hex digits and used as text, not 16 raw
    // bytes. The iv has the same form.
    EXPECT_EQ(params.key.size(), 16u);
    EXPECT_EQ(params.key.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(params.iv.size(), 16u);
    std::string keyBytes;
    ASSERT_TRUE(Base::Encrypt::Base64Decode(keyBytes, config.getStaticKey()));
    EXPECT_EQ(keyBytes.size(), 32u);

    // The derivation itself: digest 1 over "ab", digest 2 over "cd".
    unsigned char d1[32], d2[32];
    Base::Encrypt::Sha256(d1, 32, "ab", 100);
    Base::Encrypt::Sha256(d2, 32, "cd", 100);
    // The values use separate ranges: the key is bytes 0 to 7 of digest 1, the iv bytes 24 to 31
    // of digest 2, and the static key bytes 16 to 31 of digest 1 followed by 0 to 15 of digest 2.
    EXPECT_EQ(params.key, Base::StringUtil::Vlue2HexString(d1, 8));
    EXPECT_EQ(params.iv, Base::StringUtil::Vlue2HexString(d2 + 24, 8));
    EXPECT_EQ(keyBytes, std::string(reinterpret_cast<char*>(d1 + 16), 16) + std::string(reinterpret_cast<char*>(d2), 16));

    // Other segments, other keys.
    CDataEncryptionConfig other;
    std::string changed = kDocument;
    // Segment1 feeds digest 1 only, so the key must change while the iv, taken from digest 2,
    // stays the same.
    changed.replace(changed.find(">a<"), 3, ">z<");
    ASSERT_TRUE(other.loadConfig(stored("other.xml", changed)));
    EXPECT_NE(other.getAESParams().key, params.key);
    EXPECT_EQ(other.getAESParams().iv, params.iv);
}

// Refusal has two stages with different records: the file cannot be read or deciphered, or the
// deciphered text is not a document with four filled segments. Either way no keys are set.
TEST_F(DESetup, LoadRefusesWhatItCannotUse)
{
    struct Case {
        const char* name;
        std::string bytes; // stored bytes; empty: no file
        const char* record;
    };
    // These three inputs are properly enciphered so that they pass the first stage and fail on
    // their content.
    std::string noSegments;
    CDataEncryptionConfig::encryptionXML("<DESetup><Segments/></DESetup>", noSegments);
    std::string emptySegment;
    CDataEncryptionConfig::encryptionXML("<DESetup><Segments><Segment1>a</Segment1><Segment2>b</Segment2>"
                                         "<Segment3></Segment3><Segment4>d</Segment4></Segments></DESetup>",
                                         emptySegment);
    std::string notXml;
    CDataEncryptionConfig::encryptionXML("plain words", notXml);
    const Case cases[] = {
        {"missing", "", "Failed to read xml file [%s]."},
        {"not-base64", "@@@ not the stored form", "Failed to read xml file [%s]."},
        {"plain-xml", "<DESetup/>", "Failed to read xml file [%s]."},
        {"not-xml", notXml, "Faild to load config file [%s]."},
        {"no-segments", noSegments, "Faild to load config file [%s]."},
        {"empty-segment", emptySegment, "Faild to load config file [%s]."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        if (!c.bytes.empty()) {
            put(file, c.bytes);
        }
        // Created before the load and anew for each case, so that a record from an earlier case
        // cannot satisfy the check.
        testsupport::LogCapture log;
        CDataEncryptionConfig config;
        EXPECT_FALSE(config.loadConfig(file));
        EXPECT_TRUE(config.getStaticKey().empty());
        EXPECT_TRUE(config.getAESParams().key.empty());
        // The table holds the format text; putting the path in place of %s gives the record as
        // logged.
        std::string record = c.record;
        record.replace(record.find("%s"), 2, file);
        EXPECT_TRUE(log.hasError(record)) << record;
    }
}

TEST_F(DESetup, RegenerateKeepsTheDocumentAndRenewsTheSegments)
{
    const std::string file = stored("DESetup.xml", kDocument);
    // Filler line feeds after the stored text do not matter.
    put(file, Read(file) + std::string(300, '\n'));
    // Loaded before the file is rewritten, so its static key remains for comparison with the
    // renewed one.
    CDataEncryptionConfig before;
    ASSERT_TRUE(before.loadConfig(file));

    CDataEncryptionConfig config;
    ASSERT_TRUE(config.regenerateConfig(file));
    EXPECT_TRUE(config.getStaticKey().empty()); // derives nothing
    EXPECT_EQ(Read(file).size() % 512, 0u);
    proto::CXmlProto xml;
    ASSERT_TRUE(xml.set_str(config.decryptionXML(file)));
    EXPECT_EQ(xml.get_value("/DESetup/Version", ""), "3");
    std::set<std::string> segments;
    for (int n = 1; n <= 4; ++n) {
        const std::string s = xml.get_value("/DESetup/Segments/Segment" + std::to_string(n), "");
        // A missing segment would read as the empty default and fail here too.
        EXPECT_EQ(s.size(), 36u) << s;
        segments.insert(s);
    }
    // The set merges equal values, so four entries prove that the segments differ from one
    // another.
    EXPECT_EQ(segments.size(), 4u);
    ASSERT_TRUE(config.loadConfig(file));
    EXPECT_NE(config.getStaticKey(), before.getStaticKey());

    // A file without segment elements gets them created.
    const std::string bare = stored("bare.xml", "<DESetup><Other>x</Other></DESetup>");
    ASSERT_TRUE(config.regenerateConfig(bare));
    // Loading refuses missing or empty segments, so success here shows that all four were created
    // and filled.
    ASSERT_TRUE(config.loadConfig(bare));
    ASSERT_TRUE(xml.set_str(config.decryptionXML(bare)));
    EXPECT_EQ(xml.get_value("/DESetup/Other", ""), "x");

    testsupport::LogCapture log;
    EXPECT_FALSE(config.regenerateConfig(path("missing.xml")));
    EXPECT_TRUE(log.hasError("Faild to decryption config file [" + path("missing.xml") + "]."));
}

// A file opens only under the setting it was stored with. The same object gives different results
// as the variable changes, so the setting must be looked up again for each load, not kept from the
// first use.
TEST_F(DESetup, FileCipherComesFromItsSetting)
{
    const std::string file = stored("DESetup.xml", kDocument);
    setenv("ATELON_DESETUP_KEY", "0123456789abcdef", 1);
    CDataEncryptionConfig config;
    EXPECT_FALSE(config.loadConfig(file));
    const std::string keyed = stored("keyed.xml", kDocument);
    EXPECT_TRUE(config.loadConfig(keyed));
    // The checks above are non-fatal, so this is reached even when one fails and later tests do
    // not inherit the key.
    unsetenv("ATELON_DESETUP_KEY");
    EXPECT_FALSE(config.loadConfig(keyed));
    EXPECT_TRUE(config.loadConfig(file));
}

namespace {

// The mask keeps the sticky bit, which 01777 needs. A failed stat gives 0, which matches none of
// the expected modes.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

// Writing, regenerating and loading must each leave the files at 0600 and narrow an ordinary
// folder to 0700. A sticky folder keeps its mode, since others may be using it, but the files in
// it are still narrowed.
TEST_F(DESetup, KeyFilesAndTheirFolderAreOwnerOnly)
{
    enum Op { Write, Regenerate, Load };
    struct Case {
        const char* name;
        Op op;
        // With 0 the umask removes no permission, so a mode of 0600 must come from the code under
        // test.
        unsigned umaskBits;
        bool olderFiles;     // DESetup.xml and DESetup.data are there, 0644
        unsigned folderMode; // before
        unsigned folderAfter;
    };
    const Case cases[] = {
        {"new file under an open umask", Write, 0, false, 0755, 0700},
        {"regenerated copy of the shipped file", Regenerate, 022, true, 0755, 0700},
        {"loading an older install narrows it", Load, 022, true, 0755, 0700},
        {"a shared sticky folder is left alone", Regenerate, 022, true, 01777, 01777},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = path("c") + std::to_string(++n);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string file = folder + "/DESetup.xml";
        const std::string twin = folder + "/DESetup.data";
        const mode_t oldMask = ::umask(c.umaskBits);
        if (c.olderFiles) {
            std::string enciphered;
            ASSERT_TRUE(CDataEncryptionConfig::encryptionXML(kDocument, enciphered));
            put(file, enciphered);
            put(twin, enciphered);
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
            ASSERT_EQ(::chmod(twin.c_str(), 0644), 0);
        }
        // chmod ignores the umask, so the folder starts with exactly the mode in the table, sticky
        // bit included.
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        CDataEncryptionConfig config;
        switch (c.op) {
        case Write:
            EXPECT_TRUE(writeFile(file, "key material"));
            break;
        case Regenerate:
            EXPECT_TRUE(config.regenerateConfig(file));
            break;
        case Load:
            EXPECT_TRUE(config.loadConfig(file));
            break;
        }
        ::umask(oldMask);
        EXPECT_EQ(ModeOf(file), 0600u);
        // The plain write case has no twin to check.
        if (c.olderFiles) {
            EXPECT_EQ(ModeOf(twin), 0600u);
        }
        EXPECT_EQ(ModeOf(folder), c.folderAfter);
        ::chmod(folder.c_str(), 0700);
    }
}
