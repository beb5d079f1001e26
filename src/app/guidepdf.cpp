// Lays out the user's guide as the printable manual: the guide's Markdown text and its pictures
// (docs/guide) laid out on Letter pages with page numbers, written as one PDF.
//   zelto-guide-pdf GUIDE.md OUTPUT.pdf
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>

namespace {

// Returns the exit code 1, so main can report an error and leave in one statement.
int fail(const QString &text)
{
    std::fprintf(stderr, "zelto-guide-pdf: %s\n", qPrintable(text));
    return 1;
}

// Pictures keep their proportions and never run past the text's width.
void fitPictures(QTextDocument &document, qreal width)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            // A text fragment yields no valid image format and is passed over.
            if (!fragment.isValid() || !image.isValid())
                continue;
            // Relative names resolve against the guide's folder. A picture that cannot be loaded
            // from a local file keeps its format untouched.
            const QImage picture(document.baseUrl().resolved(QUrl(image.name())).toLocalFile());
            if (picture.isNull())
                continue;
            // Capped at 1, so small pictures are not enlarged. With a width of 600, a 1200 by 400
            // picture becomes 600 by 200.
            const qreal scale = qMin<qreal>(1.0, width / picture.width());
            image.setWidth(picture.width() * scale);
            image.setHeight(picture.height() * scale);
            // The new size takes effect only when written back over the fragment's own range;
            // image is just a copy of its format.
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts only: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument.
    if (args.size() != 3)
        return fail(QStringLiteral("usage: zelto-guide-pdf GUIDE.md OUTPUT.pdf"));
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args.at(1), source.errorString()));

    QTextDocument document;
    // Pictures are named relative to the guide's own folder.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + u'/'));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    if (document.isEmpty())
        return fail(QStringLiteral("%1 holds no text").arg(args.at(1)));

    // QSaveFile replaces the target only on commit, so a failed run leaves an earlier PDF as it
    // was.
    QSaveFile output(args.at(2));
    if (!output.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), output.errorString()));
    {
        // The writer lives in its own block because its destructor finishes the PDF, which must
        // happen before the commit.
        QPdfWriter writer(&output);
        writer.setTitle(QStringLiteral("Zelto user's guide"));
        writer.setCreator(QStringLiteral("Zelto"));
        writer.setResolution(96);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                         QPageLayout::Millimeter));
        // Resolution and page layout must be set before this, as the width is taken from them:
        // Letter is 816 pixels wide at 96 dpi, less about 68 for each 18 mm margin, so some 680,
        // and 4 less for pictures.
        fitPictures(document, writer.pageLayout().paintRectPixels(writer.resolution()).width() - 4);
        // The document has no page size of its own, so print breaks a copy into pages and adds the
        // page numbers.
        document.print(&writer);
    }
    if (!output.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), output.errorString()));
    return 0;
}
