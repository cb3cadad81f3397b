// The yardstick of the start-up benchmark: a bare Qt 6 window of the main
// window's size, with nothing in it. For comparison it can also show one
// line of text (--label: what merely drawing text costs), and it is built
// once more linked with Qt WebEngine (what the tool would pay without the
// browser module).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

#ifdef ORVANE_BARE_WITH_WEBENGINE
#include <QWebEngineView>
// Referenced, so that the library is linked and loaded at start.
const QMetaObject* volatile webEngine = &QWebEngineView::staticMetaObject;
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt 6 window"));
    window.resize(715, 571);  // 10725 x 8565 twips
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        (new QLabel(QStringLiteral("Init File"), &window))->move(72, 8);
    window.show();
    return app.exec();
}
