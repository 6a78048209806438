// Build tool: enciphers the plain data-encryption document into the stored
// form the client reads ("DESetup.xml.benchmark"), with the same file cipher
// parameters and padding as the client's own writes.
//   atelon_make_desetup <plain.xml> <output>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "Common/CommonMethod/XmlProto.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <plain.xml> <output>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    proto::CXmlProto xml;
    if (!in || !xml.set_str(text.str()) || xml.get_count("/DESetup/Segments") != 1) {
        std::fprintf(stderr, "%s: not a data-encryption document\n", argv[1]);
        return 1;
    }
    std::string stored;
    if (!comm_method::CDataEncryptionConfig::encryptionXML(xml.get_str(0), stored) ||
        !comm_method::writeFile(argv[2], stored)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    comm_method::CDataEncryptionConfig check;
    if (!check.loadConfig(argv[2])) {
        std::fprintf(stderr, "%s: written file does not load\n", argv[2]);
        return 1;
    }
    return 0;
}
