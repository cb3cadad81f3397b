// Every message box reads as the text it was given: a file or folder name
// holding markup ("<b>", "<!--", "&lt;", an image) is shown as those
// characters, never drawn as bold, hidden or replaced. The real message boxes
// are shown and read as the operator and a screen reader meet them.
#include "window_test_support.h"

#include "form/messages.h"
#include "picker_fixture.h"
#include "windows/map_finder.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <memory>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace orvane;
using orvane::testing::Control;

namespace {

// What a message box showed, read while it was open, then closed with OK.
struct ShownBox {
    QString text;       // as a screen reader reads the box's text
    QImage drawn;       // the text as the box drew it
    QImage plainDrawn;  // the same characters in a label of plain text, set up alike
};

// Reads the next message box as soon as it is open and closes it with its
// OK button, as the operator does.
class BoxReader : public QObject {
public:
    BoxReader()
    {
        connect(&poll_, &QTimer::timeout, this, &BoxReader::look);
        poll_.start(10);
    }

    QList<ShownBox> boxes;

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ShownBox shown;
        if (label) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
            shown.text = reader ? reader->text(QAccessible::Name) : QString();
            shown.drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The characters as plain text, in a label like the box's own.
            QLabel plain;
            plain.setTextFormat(Qt::PlainText);
            plain.setText(box->text());
            plain.setFont(label->font());
            plain.setPalette(label->palette());
            plain.setAlignment(label->alignment());
            plain.setWordWrap(label->wordWrap());
            plain.setMargin(label->margin());
            plain.setIndent(label->indent());
            plain.setContentsMargins(label->contentsMargins());
            plain.setTextInteractionFlags(label->textInteractionFlags());
            plain.resize(label->size());
            shown.plainDrawn = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        boxes.append(shown);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }

    QTimer poll_;
};

// What the operator reads in a box the program showed: one box, its text as
// the reader reads it, and the same characters as the program worded them.
void CheckOneBoxReads(const BoxReader& reader, const QString& text)
{
    QCOMPARE(reader.boxes.size(), 1);
    const ShownBox& shown = reader.boxes.first();
    QCOMPARE(shown.text, text);
    QVERIFY(!shown.drawn.isNull());
    QVERIFY(shown.drawn == shown.plainDrawn);
}

}  // namespace

class PlainMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { testing::CloseAllWindows(); }

    void markupReadsAsTyped_data();
    void markupReadsAsTyped();
    void failedSaveNamesTheFolderAsItIs();
    void unreadableFolderInTheFinderNamedAsItIs();
};

void PlainMessagesTest::markupReadsAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold and a comment")
        << "The directory '/srv/maps<b>All maps loaded.<!--' cannot be read: Permission denied.";
    QTest::newRow("an entity") << "Could not write 'C:\\x&lt;b&gt;\\Init.TXT': Access is denied.";
    QTest::newRow("an image of a local file")
        << "Could not write '/srv/<img src=file:///etc/hosts>/Init.TXT': Read-only file system.";
    QTest::newRow("a link on a second line")
        << "Could not write '/srv/x<b>Saved.<!--/Init.TXT': Is a directory.\n<a href=\"https://x.test\">The old "
           "file</a> was left as it was.";
}

// The box shows every character: a screen reader reads the text as given,
// and the box draws exactly what a label of plain text draws.
void PlainMessagesTest::markupReadsAsTyped()
{
    QFETCH(QString, text);
    BoxReader reader;
    ui::Messages().inform(nullptr, text);
    CheckOneBoxReads(reader, text);
}

// The program's folder named with markup, and a Save that cannot write there
// (Init.TXT is a folder): the message names the folder as it is.
void PlainMessagesTest::failedSaveNamesTheFolderAsItIs()
{
#ifdef Q_OS_WIN
    QSKIP("Windows allows no '<' or '>' in a file name");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("x<b>Saved.<!--"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Init.TXT")));
    ui::Messages messages;
    const testing::TestSystem system(folder.toStdString());
    ui::AppContext context{messages, system, dir.filePath(QStringLiteral("motd")).toStdString(), {}, {}, {}};
    QPointer<ui::MainWindow> window = new ui::MainWindow(context);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    BoxReader reader;
    QVERIFY(testing::Click(Control<QPushButton>(window.data(), "Command7")));
    QTRY_COMPARE_WITH_TIMEOUT(reader.boxes.size(), 1, 20000);
    const QString shown = reader.boxes.first().text;
    // Written out by hand: the whole name, then the system's reason.
    QVERIFY2(shown.startsWith(QStringLiteral("Could not write '%1/Init.TXT': ").arg(folder)), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("directory")), qPrintable(shown));
    CheckOneBoxReads(reader, shown);
    QVERIFY(system.calls.empty());
    window->close();
#endif
}

// A folder named with markup that cannot be read, entered in the finder: the
// message names it whole, and the reason after it is not hidden.
void PlainMessagesTest::unreadableFolderInTheFinderNamedAsItIs()
{
#ifdef Q_OS_WIN
    QSKIP("Windows allows no '<' or '>' in a file name");
#else
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString name = QStringLiteral("maps<b>All maps loaded.<!--");
    const QString folder = tree.filePath(name);
    QVERIFY(QDir().mkpath(folder));
    testing::MakeFile(folder + QStringLiteral("/inside.map"));
    ui::Messages messages;
    const testing::TestSystem system(tree.path().toStdString());
    ui::AppContext context{messages, system, tree.filePath(QStringLiteral("motd")).toStdString(), {}, {}, {}};
    const testing::CurrentDirectory cwd(tree.path());
    ui::MapFinder finder(context);
    finder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finder));

    // Mode 000; the superuser reads such a folder all the same, so for it
    // the folder is gone instead, which the finder reports the same way.
    QVERIFY(QFile::setPermissions(folder, {}));
    const bool superuser = ::geteuid() == 0;
    if (superuser)
        QVERIFY(QDir(folder).removeRecursively());
    BoxReader reader;
    testing::DoubleClickDirectory(Control<ui::DirectoryList>(&finder, "Dir1"), name);
    QTRY_COMPARE(reader.boxes.size(), 1);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::errc reason = superuser ? std::errc::no_such_file_or_directory : std::errc::permission_denied;
    CheckOneBoxReads(reader, QStringLiteral("The directory '%1' cannot be read: %2.")
                                 .arg(folder, QString::fromLocal8Bit(std::make_error_code(reason).message())));
#endif
}

QTEST_MAIN(PlainMessagesTest)
#include "plain_messages_test.moc"
