// Makes the client's user manuals: Markdown texts laid out as PDF files.
//   atelon_make_user_manual <manual.md> <out.pdf> [<manual.md> <out.pdf> ...]
// Pictures are named relative to the Markdown file's folder
// ("screenshots/x.png"); those wider than the page are scaled down to its
// width. A missing picture or a missing CJK font is warned about, not an
// error: the manual is still made.

#include <cstdio>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMarginsF>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QPixmap>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextImageFormat>

namespace {

constexpr int kResolution = 300;
// Picture sizes in a text document are in pixels of this density
// (Qt::AA_Use96Dpi).
constexpr qreal kPictureDpi = 96.0;
constexpr qreal kMarginMm = 20.0;
constexpr int kBodyPointSize = 11;

// Sans-serif families that hold both Latin and Chinese letters, best first.
const char* const kFamilies[] = {"Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "WenQuanYi Micro Hei",
    "WenQuanYi Zen Hei", "Droid Sans Fallback", "AR PL UMing CN"};

void warn(const QString& text)
{
    std::fprintf(stderr, "atelon_make_user_manual: warning: %s\n", text.toLocal8Bit().constData());
}

QFont bodyFont()
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kBodyPointSize);
    const QStringList families = QFontDatabase().families();
    for (const char* family : kFamilies) {
        if (families.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
            font.setFamily(QString::fromLatin1(family));
            return font;
        }
    }
    warn(QStringLiteral("no font with Chinese letters is installed (fonts-wqy-microhei); "
                        "Chinese text may show as empty boxes"));
    font.setFamily(QStringLiteral("sans-serif"));
    return font;
}

QImage pictureOf(QTextDocument& document, const QString& name)
{
    // The document keeps a loaded picture as a pixmap.
    const QVariant data = document.resource(QTextDocument::ImageResource, QUrl(name));
    switch (data.userType()) {
    case QMetaType::QPixmap:
        return data.value<QPixmap>().toImage();
    case QMetaType::QImage:
        return data.value<QImage>();
    case QMetaType::QByteArray:
        return QImage::fromData(data.toByteArray());
    default:
        return QImage();
    }
}

// Gives every picture its size: its own, or the page's width when it is
// wider.
void fitPictures(QTextDocument& document, qreal pageWidth, const QString& manual)
{
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    QVector<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    for (Picture& picture : pictures) {
        const QImage image = pictureOf(document, picture.format.name());
        if (image.isNull()) {
            warn(QStringLiteral("%1: picture %2 not found").arg(manual, picture.format.name()));
            continue;
        }
        qreal width = image.width();
        qreal height = image.height();
        if (width > pageWidth) {
            height = height * pageWidth / width;
            width = pageWidth;
        }
        picture.format.setWidth(width);
        picture.format.setHeight(height);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

bool makeManual(const QString& sourcePath, const QString& outPath, const QFont& font)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Failed to read the manual [%s].\n", sourcePath.toLocal8Bit().constData());
        return false;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QPdfWriter writer(outPath);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("User Manual"));
    writer.setCreator(QStringLiteral("atelon_make_user_manual"));

    QTextDocument document;
    document.setDefaultFont(font);
    // Relative picture names are read from the manual's folder.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(sourcePath).absolutePath() + QLatin1Char('/')));
    document.setMarkdown(markdown);
    // Lay the text out on the writer's page, in its device units.
    document.documentLayout()->setPaintDevice(&writer);
    const QSizeF page = writer.pageLayout().paintRectPixels(kResolution).size();
    document.setPageSize(page);
    // The text's width in picture pixels: the page less the document's
    // margin on either side (a length in picture pixels too).
    const qreal textWidth = page.width() * kPictureDpi / kResolution - 2 * document.documentMargin();
    fitPictures(document, textWidth, sourcePath);
    document.print(&writer);
    if (!QFile::exists(outPath) || QFile(outPath).size() == 0) {
        std::fprintf(stderr, "Failed to write the manual [%s].\n", outPath.toLocal8Bit().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures are sized at 96 pixels an inch, whatever the screen says.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QGuiApplication app(argc, argv);
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s <manual.md> <out.pdf> [<manual.md> <out.pdf> ...]\n", argv[0]);
        return 2;
    }
    const QFont font = bodyFont();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!makeManual(QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]), font))
            return 1;
    }
    return 0;
}
