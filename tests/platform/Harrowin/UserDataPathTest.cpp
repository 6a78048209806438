/*
 * Checks, on a real temporary directory tree, which user data folders CUserDataPath derives from a
 * program folder and how it writes the logging configuration there. Each test makes the program
 * folder, calls init and compares the returned paths with what is on disk. The configuration step
 * depends on a successful init, because its target and log folder come from the paths set there.
 */
#include <fstream>
#include <sstream>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Harrowin/UserDataPath.h"

using harrowin::CUserDataPath;

namespace {

std::string Read(const std::string& path)
{
    // A file that can't be opened yields an empty string, so a missing file fails the comparisons
    // below.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool IsDir(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isDir();
}

} // namespace

TEST(HarrowinUserDataPath, FoldersBesideTheProgramFolder)
{
    QTemporaryDir tmp;
    const std::string base = tmp.path().toStdString();
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("Client")));

    CUserDataPath paths;
    EXPECT_EQ(paths.componentPath(), "");
    EXPECT_FALSE(paths.init(base + "/Client/", "", "svc"));
    // The same object recovers from the refused init. A backslash and no trailing separator still
    // give the parent: base\Client leads to base/UserData/.
    ASSERT_TRUE(paths.init(base + "\\Client", "Varnok Atelon", "Varnok Atelon Service"));

    const std::string root = base + "/UserData/";
    EXPECT_EQ(paths.rootPath(), root);
    // Only the second init argument shows up in these paths; the third appears in none.
    const std::pair<std::string, std::string> cases[] = {
        {paths.componentPath(), root + "Varnok Atelon/"},
        {paths.logPath(), root + "Log/Varnok Atelon/"},
        {paths.dumpPath(), root + "Dump/Varnok Atelon/"},
        {paths.capturePath(), root + "Capture/"},
        {paths.videoPath(), root + "Video/"},
        {paths.pyrometerTempPath(), root + "PyrometerTemp/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.first, c.second);
        // The test made only Client, so these folders must come from init.
        EXPECT_TRUE(IsDir(c.first)) << c.first;
    }
    EXPECT_EQ(paths.logPropertiesPath(), root + "Varnok Atelon/Varnok Atelon.easylogging.conf");
}

TEST(HarrowinUserDataPath, LogConfigurationFromTemplateOrBuiltIn)
{
    QTemporaryDir tmp;
    const std::string exe = tmp.path().toStdString() + "/Client/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(exe + "maintain")));

    CUserDataPath builtIn;
    ASSERT_TRUE(builtIn.init(exe, "Calvia", "Brovin"));
    ASSERT_TRUE(builtIn.createABREMConfigFile(exe));
    const std::string text = Read(builtIn.logPropertiesPath());
    EXPECT_NE(text.find(builtIn.logPath() + "Calvia.txt"), std::string::npos) << text;
    EXPECT_NE(text.find(builtIn.logPath() + "Calvia.Error.txt"), std::string::npos);

    // An existing file is kept.
    std::ofstream(builtIn.logPropertiesPath()) << "mine";
    ASSERT_TRUE(builtIn.createABREMConfigFile(exe));
    EXPECT_EQ(Read(builtIn.logPropertiesPath()), "mine");

    // A new component name is needed here, since Calvia's existing file would be kept. Both
    // placeholders are replaced; the log path ends in a slash, so the first becomes
    // .../Log/Other/a.txt.
    std::ofstream(exe + "maintain/easylogging.conf") << "FILENAME = \"%LOG_PATH%a.txt\" %LOG_PATH%";
    CUserDataPath fromTemplate;
    ASSERT_TRUE(fromTemplate.init(exe, "Other", "Brovin"));
    ASSERT_TRUE(fromTemplate.createABREMConfigFile(exe));
    const std::string log = fromTemplate.logPath();
    EXPECT_EQ(Read(fromTemplate.logPropertiesPath()), "FILENAME = \"" + log + "a.txt\" " + log);

    // Without init the call fails, even though the template exists by now.
    CUserDataPath none;
    EXPECT_FALSE(none.createABREMConfigFile(exe));
}
