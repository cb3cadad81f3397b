#include "text_page_view.h"

#include <QFile>
#include <QImage>
#include <QTextDocument>

namespace orvane::browser {
namespace {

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
