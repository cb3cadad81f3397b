#include "text_page_view.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace orvane::browser {
namespace {

// The face the page is drawn in: the one the Windows program carries (added
// for this process when first needed), else the one the Linux package
// depends on. A face a page names may be missing (Wine has neither Trebuchet
// MS nor Courier New), and Qt would draw it in a serif fallback.
QString PageFace()
{
    static const QString face = [] {
        QDirIterator carried(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
        while (carried.hasNext()) {
            const QString file = carried.next();
            const QStringList families
                = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
            if (!families.isEmpty())
                return families.front();
        }
        return QStringLiteral("DejaVu Sans");
    }();
    return face;
}

QByteArray ResourceBytes(const QUrl& url)
{
    QFile file(QLatin1Char(':') + url.path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

bool TextPageView::ProgramPage(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0;
}

TextPageView::TextPageView(QWidget* parent) : QTextBrowser(parent)
{
    // A click on a link is noticed (anchorClicked) and nothing more.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
}

bool TextPageView::showPage(const QUrl& page)
{
    const QByteArray bytes = ProgramPage(page) ? ResourceBytes(page) : QByteArray();
    showHtml(QString::fromUtf8(bytes), page);
    return !bytes.isEmpty();
}

void TextPageView::showHtml(const QString& html, const QUrl& address)
{
    page_ = address;
    document()->setBaseUrl(address);
    setHtml(html);
    // The whole page in one face, in the sizes and weights it asks for; the
    // bullets of a list are drawn in their blocks' format.
    QTextCharFormat face;
    face.setFontFamilies({PageFace()});
    face.setFontFixedPitch(false);
    QFont font = document()->defaultFont();
    font.setFamilies({PageFace()});
    document()->setDefaultFont(font);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(face);
    all.mergeBlockCharFormat(face);
}

QVariant TextPageView::loadResource(int type, const QUrl& name)
{
    const QUrl url = page_.resolved(name);
    const QByteArray bytes = ProgramPage(url) ? ResourceBytes(url) : QByteArray();
    // Never a null answer: on one the document would read a file: address,
    // a path or a name relative to the working directory itself.
    if (type == QTextDocument::ImageResource) {
        QImage picture = QImage::fromData(bytes);
        if (picture.isNull()) {
            picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
        }
        return picture;
    }
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
        return QString::fromUtf8(bytes);
    return bytes;
}

}  // namespace orvane::browser
