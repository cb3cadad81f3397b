// The program itself, started as an operator starts it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// Runs the built program as a child process with every display setting taken out of its
// environment, then judges it by its exit and standard error, or by its still running.
class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void withoutADisplayItSaysWhatItNeeds();
    void aPlatformGivenOnTheCommandLineIsUsed();

private:
    static QProcessEnvironment WithoutDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited QT_QPA_PLATFORM such as offscreen would let the program start without a
        // display, so it goes too.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }
};

void ProgramStartTest::withoutADisplayItSaysWhatItNeeds()
{
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay());
    program.start(QStringLiteral(ORVANE_PROGRAM), {});
    QVERIFY(program.waitForFinished(30000));
    // Qt's own answer to a missing platform is to abort, which would count as CrashExit here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // no abort
    QVERIFY(program.exitCode() != 0);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("needs a display")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("desktop session")), qPrintable(said));
}

void ProgramStartTest::aPlatformGivenOnTheCommandLineIsUsed()
{
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay());
    program.start(QStringLiteral(ORVANE_PROGRAM), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(program.waitForStarted());
    // Still running with its window open: it did not give up for want of a display.
    QVERIFY(!program.waitForFinished(1500));
    QVERIFY(!QString::fromLocal8Bit(program.readAllStandardError()).contains(QStringLiteral("needs a display")));
    // The window would stay open; ending the process and waiting for it leaves none running when
    // QProcess is destroyed.
    program.kill();
    QVERIFY(program.waitForFinished());
}

// Without a GUI application the test itself runs where there is no display.
QTEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"
