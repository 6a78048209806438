/*
 * Looks up texts whose keys come from tables or functions and checks that each result holds a
 * Chinese character. The fixture loads the staged translators before a test and unloads them after
 * it. The tests then reach the texts by three routes: the error manager, the component manager's
 * tiles and a direct translate call.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtCore/QVector>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/Translations.h"
#include "src/Calvia/FW/login/ModifyPasswordDlg.h"
#include "src/Calvia/FW/login/PasswordRules.h"
#include "src/Calvia/FW/shell/ComponentManager.h"

namespace {

bool hasChinese(const QString& text)
{
    // One character from U+4E00 to U+9FFF is enough, so a text that mixes Chinese with digits or
    // Latin names passes, while a bare ASCII key such as ExitNow does not.
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// The client's staged Chinese translations are installed, as the client does
// when the language setting is Chinese. Texts whose keys the code keeps in
// tables are looked up under a context of the code's choosing: each must
// reach its translation, not show the key.
class ChineseClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_translators = Dorvane::loadTranslations(1, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        ASSERT_FALSE(m_translators.isEmpty());
    }
    void TearDown() override { Dorvane::unloadTranslations(m_translators); }
    QVector<QTranslator*> m_translators;
};

TEST_F(ChineseClient, ErrorTextsOfEveryKind)
{
    const std::pair<int, int> pairs[] = {{0, 0},    {1, 401},   {1, 452},  {1, 454}, {2, 801},
                                         {17, 4500}, {19, 4700}, {50, 7},   {64, 111}, {9, 9}};
    // Module and code go into the failure message, as one loop covers all the pairs.
    for (const auto& [module, code] : pairs) {
        const QString text = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
        EXPECT_TRUE(hasChinese(text)) << module << "-" << code << ": " << text.toStdString();
    }
}

TEST_F(ChineseClient, HomeTilesNamesAndDescriptions)
{
    clientframework::CComponentManager::Instance()->init();
    std::vector<clientframework::AppItem> items;
    clientframework::CComponentManager::Instance()->getAppItems(items);
    // An empty list would skip the loop and pass without checking a tile.
    ASSERT_FALSE(items.empty());
    for (const clientframework::AppItem& item : items) {
        EXPECT_TRUE(hasChinese(item.name)) << item.key << ": " << item.name.toStdString();
        EXPECT_TRUE(hasChinese(item.description)) << item.key << ": " << item.description.toStdString();
    }
}

TEST_F(ChineseClient, RefusedPasswordTextsOfThePasswordDialog)
{
    // Two refusals: in the first pair the second string is the first one reversed, in the second
    // it is unrelated to the first.
    const char* const pairs[][2] = {{"admin1234", "4321nimda"}, {"admin", "abcdefgh"}};
    for (const auto& pair : pairs) {
        // The context must be the dialog's full class name with its namespace, which is what
        // className() returns; a key is found only under the context it was stored with.
        const QString text =
            QCoreApplication::translate(clientframework::CModifyPasswordDlg::staticMetaObject.className(),
                                        clientframework::CPasswordRules::refusedMessageKey(pair[0], pair[1]));
        EXPECT_TRUE(hasChinese(text)) << text.toStdString();
    }
}

} // namespace
