// The user manuals made at build time: pictures named relative to the text
// are found wherever the tool runs, a picture wider than the page is scaled
// to its width, Chinese letters come in a font that has them, and the staged
// tree holds a PDF of every manual text of the checkout.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole of a PDF's bytes as text (QString::fromLatin1 of a byte array
// stops at its first zero byte).
QString asText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// The page contents of a PDF of Qt's writer: its deflated streams, inflated.
QByteArray pageContents(const QByteArray& pdf)
{
    QByteArray contents;
    int from = 0;
    while (true) {
        const int start = pdf.indexOf("stream\n", from);
        if (start < 0)
            break;
        const int end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        from = end + 9; // past "endstream"
        const int object = pdf.lastIndexOf(" obj", start);
        if (object < 0 || !pdf.mid(object, start - object).contains("/FlateDecode"))
            continue;
        const QByteArray data = pdf.mid(start + 7, end - start - 7);
        // qUncompress wants the expected length in front; it grows past it.
        QByteArray framed(4, '\0');
        qToBigEndian<quint32>(quint32(data.size() * 4), framed.data());
        const QByteArray inflated = qUncompress(framed + data);
        if (inflated.contains(" Do"))
            contents += inflated;
    }
    return contents;
}

TEST(UserManualTest, ThePicturesBesideTheTextFitThePageAndChineseHasItsFont)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("docs/screenshots"));
    ASSERT_TRUE(QDir(root.path()).mkpath("elsewhere"));
    QImage wide(2400, 100, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    QImage small(50, 20, QImage::Format_RGB32);
    small.fill(QColor(40, 40, 200));
    ASSERT_TRUE(wide.save(root.filePath("docs/screenshots/wide.png")));
    ASSERT_TRUE(small.save(root.filePath("docs/screenshots/small.png")));
    QFile text(root.filePath("docs/Manual.md"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QString::fromUtf8("# 用户手册\n\n连接服务后登录。\n\n![wide](screenshots/wide.png)\n\n"
                                 "![small](screenshots/small.png)\n")
                   .toUtf8());
    text.close();

    // Run from another folder: the pictures are found by the text's folder.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    tool.setProcessEnvironment(environment);
    tool.setWorkingDirectory(root.filePath("elsewhere"));
    const QString out = root.filePath("Manual.pdf");
    tool.start(QString::fromUtf8(ATELON_MAKE_USER_MANUAL), {root.filePath("docs/Manual.md"), out});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(tool.readAllStandardError());
    ASSERT_EQ(tool.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("not found")) << errors.toStdString();

    const QByteArray pdf = readFile(out);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Subtype /Image"), 2);
    EXPECT_TRUE(pdf.contains("/Width 2400"));
    EXPECT_TRUE(pdf.contains("/Width 50"));
    if (!errors.contains("no font with Chinese letters")) {
        EXPECT_TRUE(QRegularExpression("/BaseFont /(\\w+\\+)?(NotoSansCJK|NotoSansSC|SourceHanSans|WenQuanYi|"
                                       "DroidSansFallback|ARPLUMing)")
                        .match(asText(pdf))
                        .hasMatch());
    }

    // Each picture is drawn as "sx 0 0 sy x y cm" and then "w 0 0 -h 0 h cm
    // /ImN Do", inside the text's clip "0 0 m W 0 l".
    const QString contents = asText(pageContents(pdf));
    const QRegularExpressionMatch clip = QRegularExpression("0 0 m\\n(\\d+) 0 l").match(contents);
    ASSERT_TRUE(clip.hasMatch()) << contents.left(400).toStdString();
    const double pageWidth = clip.captured(1).toDouble();
    QRegularExpressionMatchIterator draws =
        QRegularExpression("([\\d.]+) 0 0 ([\\d.]+) [-\\d.]+ [-\\d.]+ cm\\n(\\d+) 0 0 -(\\d+) 0 \\d+ cm /Im\\d+ +Do")
            .globalMatch(contents);
    int seen = 0;
    while (draws.hasNext()) {
        const QRegularExpressionMatch draw = draws.next();
        const double width = draw.captured(1).toDouble() * draw.captured(3).toDouble();
        const double height = draw.captured(2).toDouble() * draw.captured(4).toDouble();
        SCOPED_TRACE(draw.captured(0).toStdString());
        ++seen;
        EXPECT_LE(width, pageWidth);
        if (draw.captured(3) == "2400") {
            // Scaled to the page's width, keeping its shape.
            EXPECT_GE(width, 0.9 * pageWidth);
            EXPECT_NEAR(width / height, 24.0, 1.0);
        } else {
            // Kept at its own size.
            EXPECT_LT(width, 0.2 * pageWidth);
            EXPECT_NEAR(width / height, 2.5, 0.2);
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST(UserManualTest, TheStagedTreeHoldsAManualOfEveryText)
{
    struct Row {
        const char* text;
        const char* manual;
    };
    const Row rows[] = {
        {"/docs/UserManual.md", "/Client/User Manual.pdf"},
        {"/docs/UserManual.zh.md", "/Client/User Manual.zh.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.manual);
        if (!QFile::exists(QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, row.text))))
            continue;
        EXPECT_TRUE(readFile(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, row.manual))).startsWith("%PDF"));
    }
}

} // namespace
