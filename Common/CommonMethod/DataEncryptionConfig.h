#pragma once

#include <string>

#include "Common/CommonMethod/XmlProto.h"
#include "platform/Base/Encrypt.h"

namespace comm_method {

// Reader of the enciphered data-encryption configuration "DESetup.xml".
//
// The file is the Base64 text of the AES-enciphered XML document (the base
// library's Base64AndAESEncode under the file cipher parameters), followed by
// line feeds up to a multiple of 512 bytes. Its four texts
// "/DESetup/Segments/Segment1" .. "Segment4" seed the derived values:
//   digest 1 = Sha256(segment 1 + segment 2, 100 rounds)
//   digest 2 = Sha256(segment 3 + segment 4, 100 rounds)
//   AES key text = hex of digest 1 bytes 0..7, AES IV text = hex of digest 2
//   bytes 24..31, static key = Base64 of digest 1 bytes 16..31 + digest 2
//   bytes 0..15.
// The file cipher key and IV are the settings ATELON_DESETUP_KEY and
// ATELON_DESETUP_IV (16-character texts in the environment); by default the
// built-in values, which the program holds only as enciphered blocks. None
// of these values is ever logged.
class CDataEncryptionConfig {
public:
    CDataEncryptionConfig() = default;

    // Deciphers and parses the file and derives the values. False (values
    // unchanged) when the file cannot be read, deciphered or parsed, or when
    // any of the four segments is missing or empty.
    bool loadConfig(const std::string& path);
    // Writes four new GUID segments into the file, keeping the rest of the
    // document. Derives nothing; call loadConfig afterwards.
    bool regenerateConfig(const std::string& path);
    // The deciphered document text of the file; empty on failure.
    std::string decryptionXML(const std::string& path);

    const Base::Encrypt::AESParams& getAESParams() const { return m_aesParams; }
    const std::string& getStaticKey() const { return m_staticKey; }
    const std::string& getPath() const { return m_path; }

    // Enciphers a document text into the stored form under the file cipher
    // parameters (used to build the shipped benchmark file as well).
    static bool encryptionXML(const std::string& xml, std::string& out);

private:
    // Deciphers the file at `path` into `xml` and remembers the path.
    bool openConfig(const std::string& path, proto::CXmlProto& xml);
    std::string m_path;
    Base::Encrypt::AESParams m_aesParams;
    std::string m_staticKey;
};

// Reads a whole file; when it is missing or empty, `secondName` (or, when
// that is empty, the file's folder + "/" + base name + ".data") is read
// instead. Trailing line feeds are removed. False when neither has content.
bool readFile(const std::string& path, std::string& content, const std::string& secondName = std::string());

// Writes `text` (without its trailing line feeds) padded with line feeds to
// the larger of its length and the file's current size, rounded up to a
// multiple of 512 bytes. The data go to a temporary file beside the target,
// which is flushed to disk and renamed over it, so a failed write never
// leaves a half-written file. False when nothing could be written.
bool writeFile(const std::string& path, const std::string& text);

// Folder (before the last "/" or "\"), base name and extension (after the
// last "." of the file name; left as it was when the name has none). False
// when the path holds no separator.
bool splitPath(const std::string& path, std::string& folder, std::string& baseName, std::string& extension);

} // namespace comm_method
