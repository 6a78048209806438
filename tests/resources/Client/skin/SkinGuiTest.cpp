/*
 * Registers a skin's compiled resource file, applies its joined style sheets to the running
 * application, and checks that Qt takes them without a warning and that the pictures they name
 * load. The fixture registers the resource before each test and removes it afterwards, so the
 * ":/Glimmet" paths resolve only in between. Qt's messages reach the first test through a list at
 * file level, because a message handler is a plain function pointer and cannot carry state of its
 * own.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QResource>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/WarningDlg.h"

namespace {

QStringList g_styleWarnings;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        g_styleWarnings << message;
}

const char* const kQssFolder = ":/Glimmet/Qss/Qss/Glimmet/";

class Skin : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rcc = QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/Glimmet.rcc"));
        ASSERT_TRUE(QResource::registerResource(m_rcc)) << m_rcc.toStdString();
    }
    void TearDown() override
    {
        // The sheet is dropped first: it refers to pictures inside the resource that the next line
        // takes away.
        qApp->setStyleSheet(QString());
        QResource::unregisterResource(m_rcc);
    }
    QString m_rcc;
};

TEST_F(Skin, StyleSheetsParseAndPaintTheToolkitsWidgets)
{
    const QStringList files = QDir(kQssFolder).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    const QString sheet = Glimmet::CFile::ReadAll(files, kQssFolder);
    ASSERT_TRUE(sheet.contains(QStringLiteral("Glimmet--CCommandButton")));

    // The recorder must be in place before setStyleSheet and stay through both grabs, since a
    // widget's rules are applied when it is polished and painted. The old handler returns before
    // the checks.
    g_styleWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    qApp->setStyleSheet(sheet);
    Glimmet::CCommandButton button(QStringLiteral("Login"));
    button.resize(240, 32);
    const QImage face = button.grab().toImage();
    Glimmet::CWarningDlg dialog;
    dialog.SetMessage(QStringLiteral("Quit"), QStringLiteral("ExitNow"), Glimmet::CWarningDlg::getPixmap(4));
    dialog.grab();
    qInstallMessageHandler(previous);

    EXPECT_TRUE(g_styleWarnings.isEmpty()) << g_styleWarnings.join(QLatin1Char('\n')).toStdString();
    // The command button's face is the skin's red, not the platform's grey.
    EXPECT_EQ(face.pixelColor(4, 4), QColor(0xC8, 0x10, 0x2E));
}

TEST_F(Skin, EveryPictureTheSheetsNameExists)
{
    const QString sheet = Glimmet::CFile::ReadAll(QDir(kQssFolder).entryList(QDir::Files), kQssFolder);
    // Matches resource paths only, those that begin with a colon: url(:/a/b.png) captures
    // :/a/b.png.
    QRegularExpression url(QStringLiteral("url\\((:[^)]+)\\)"));
    int pictures = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString path = it.next().captured(1);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        ++pictures;
    }
    // Without this, a pattern that matched nothing would let the loop pass unrun.
    EXPECT_GT(pictures, 0);
}

} // namespace
