// Opening local files: the address handed to the desktop is the file's own,
// with blanks, "#" and "%" kept as part of the path.

#include <vector>

#include <gtest/gtest.h>

#include "platform/os/OpenLocalFile.h"

namespace {

TEST(OpenLocalFileTest, TheDesktopGetsTheFileAddressOfTheWholePath)
{
    std::vector<QUrl> opened;
    os::SetOpenUrlForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const QString paths[] = {"/opt/Atelon/Client/User Manual.pdf", "/opt/At #1/Guide 100%.pdf"};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        opened.clear();
        EXPECT_TRUE(os::OpenLocalFile(path));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].isLocalFile());
        EXPECT_EQ(opened[0].toLocalFile(), path);
        EXPECT_TRUE(opened[0].fragment().isEmpty());
    }
    opened.clear();
    EXPECT_FALSE(os::OpenLocalFile(QString()));
    EXPECT_TRUE(opened.empty());
    os::SetOpenUrlForTesting({});
}

} // namespace
