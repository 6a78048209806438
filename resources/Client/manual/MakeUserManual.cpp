// Makes the client's user manual: a Markdown text laid out as a PDF.
//   atelon_make_user_manual <manual.md> <out.pdf>

#include <cstdio>

#include <QtCore/QFile>
#include <QtCore/QMarginsF>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>

namespace {

constexpr int kResolution = 300;
constexpr qreal kMarginMm = 20.0;
constexpr int kBodyPointSize = 11;

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <manual.md> <out.pdf>\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Failed to read the manual [%s].\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    const QString outPath = QString::fromLocal8Bit(argv[2]);
    QPdfWriter writer(outPath);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("User Manual"));
    writer.setCreator(QStringLiteral("atelon_make_user_manual"));

    QTextDocument document;
    QFont font;
    font.setPointSize(kBodyPointSize);
    document.setDefaultFont(font);
    document.setMarkdown(markdown);
    // Lay the text out on the writer's page, in its device units.
    document.documentLayout()->setPaintDevice(&writer);
    document.setPageSize(writer.pageLayout().paintRectPixels(kResolution).size());
    document.print(&writer);
    if (!QFile::exists(outPath) || QFile(outPath).size() == 0) {
        std::fprintf(stderr, "Failed to write the manual [%s].\n", argv[2]);
        return 1;
    }
    return 0;
}
