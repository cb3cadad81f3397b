// Who may read the two files the windows write: Save's Init.TXT (passwords
// inside) and the Message of the Day window's file get 0666 less the
// operator's umask when they are new and keep their mode when replaced,
// whichever Save comes first and however closely they follow each other,
// and the process's umask is never changed. CTest runs this under umask 077
// and 027 with every umask call slowed (strace), so that a program that
// learnt the umask by setting it would let the two Saves meet.
#include "window_test_support.h"

#include <QFile>
#include <QPushButton>

#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;

namespace {

// The process's umask as the kernel shows it.
int UmaskShown()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return std::stoi(line.substr(6), nullptr, 8);
    return -1;
}

int ModeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

}  // namespace

class FileModesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { operatorsUmask = UmaskShown(); }
    void init()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
    }
    void cleanup() { desk.reset(); }

    void modesWhateverTheOrder_data();
    void modesWhateverTheOrder();

private:
    // Save in the main window, with a password in the script.
    bool save() const
    {
        return desk->type(QStringLiteral("txt1"), QStringLiteral("Sv_rcon_password \"x\" "))
               && desk->click(QStringLiteral("Command7"));
    }
    // Set Motd, a line typed, and the window's own Save, after which the
    // window closes itself.
    bool saveMotd() const
    {
        if (!desk->click(QStringLiteral("Command8")) || !desk->motd() || !QTest::qWaitForWindowExposed(desk->motd()))
            return false;
        const QPointer<ui::MotdWindow> window = desk->motd();
        QTest::keyClicks(Control<QPlainTextEdit>(window, "txt1"), QStringLiteral("Welcome"));
        return testing::Click(Control<QPushButton>(window, "Command1"))
               && QTest::qWaitFor([&window] { return !window; });
    }

    int operatorsUmask = -1;
    std::unique_ptr<Desk> desk;
};

void FileModesTest::modesWhateverTheOrder_data()
{
    QTest::addColumn<QString>("saves");  // S: Save, M: the motd window's Save
    QTest::addColumn<int>("oldMode");    // of both files before, or -1: none there

    QTest::newRow("Save, then the motd's") << "SM" << -1;
    QTest::newRow("the motd's, then Save") << "MS" << -1;
    QTest::newRow("each twice, in turn") << "SMSM" << -1;
    QTest::newRow("the motd's twice, then Save twice") << "MMSS" << -1;
    QTest::newRow("files there already keep their mode") << "SM" << 0640;
}

void FileModesTest::modesWhateverTheOrder()
{
    QFETCH(QString, saves);
    QFETCH(int, oldMode);
    QVERIFY2(operatorsUmask >= 0, "/proc/self/status shows no umask");
    const QString init = desk->initPath();
    const QString motd = desk->motdPath();
    if (oldMode >= 0) {
        for (const QString& path : {init, motd}) {
            QVERIFY(testing::WriteFile(path, "old"));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(oldMode)) == 0);
        }
    }

    // One straight after the other, as closely as the windows allow.
    for (const QChar which : saves)
        QVERIFY(which == QLatin1Char('S') ? save() : saveMotd());

    QVERIFY(desk->initFile());
    QVERIFY(testing::FileBytes(motd));
    const int expected = oldMode >= 0 ? oldMode : 0666 & ~operatorsUmask;
    QCOMPARE(ModeOf(init), expected);
    QCOMPARE(ModeOf(motd), expected);
    QCOMPARE(UmaskShown(), operatorsUmask);
}

QTEST_MAIN(FileModesTest)

#include "file_modes_test.moc"
