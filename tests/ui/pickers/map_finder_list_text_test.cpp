// Every row of the map finder's lists, as drawn: the drive list's box and
// its open list, the directory list and the file list, holding names with
// capitals, ascenders and descenders. Each row's text, taken from the
// grabbed list, has the same ink as the same text drawn unclipped in the
// list's font, and all of it lies inside its own row with a pixel to spare:
// a top or a tail cut by a row too low shows as a difference. And every
// letter the lists show, drawn in their font, fills the box of its outline:
// a letter that the font engine itself draws cut or not at all (as Wine's
// GDI draws some of Tahoma's) would look the same unclipped.
#include "drawn_ink.h"
#include "map_finder/directory_list.h"
#include "map_finder/drive_list.h"
#include "map_finder/drives.h"
#include "map_finder/file_list.h"
#include "picker_fixture.h"
#include "windows/map_finder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <memory>

using namespace orvane;
using namespace orvane::testing;

namespace {

// The names the lists show, and the drives the drive list offers.
const char* const Directories[] = {"lost+found", "fjord", "Ijgq"};
const char* const MapFiles[] = {"Infinity.map", "fjord.map", "Ijgq.MAP"};
const char* const DriveTexts[] = {"c: [Ijgq]", "f: [lost+found]", "/media/fjord [Infinity]"};

// The widget's palette with every text colour the background it is drawn
// on: what the widget draws then is everything but its text.
QPalette WithoutText(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto& [text, background] :
             {std::pair{QPalette::Text, QPalette::Base}, std::pair{QPalette::HighlightedText, QPalette::Highlight},
              std::pair{QPalette::ButtonText, QPalette::Button}, std::pair{QPalette::WindowText, QPalette::Window}})
            palette.setColor(group, text, palette.color(group, background));
    }
    return palette;
}

// The part of the widget as drawn, and again without the widget's text (a
// list's rows are drawn in its viewport in the list's colours).
std::pair<QImage, QImage> GrabWithAndWithoutText(QWidget* widget, QWidget* part)
{
    const QImage with = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette palette = widget->palette();
    widget->setPalette(WithoutText(palette));
    const QImage without = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
    widget->setPalette(palette);
    return {with, without};
}

// The colour of the text: its dot that differs most from what is under it.
QColor InkColour(const QImage& with, const QImage& without, const Ink& ink)
{
    QRgb colour = with.pixel(ink.bounds.topLeft() + ink.dots.front());
    int strongest = -1;
    for (const QPoint& dot : ink.dots) {
        const QPoint at = ink.bounds.topLeft() + dot;
        const QRgb a = with.pixel(at), b = without.pixel(at);
        const int difference
            = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        if (difference > strongest) {
            strongest = difference;
            colour = a;
        }
    }
    return QColor(colour);
}

// Every row of the model, each followed by the rows within it (the
// directory list holds each level within the one above).
QList<QModelIndex> AllRows(const QAbstractItemModel* model, const QModelIndex& parent = {})
{
    QList<QModelIndex> rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        rows.append(model->index(row, 0, parent));
        rows.append(AllRows(model, rows.constLast()));
    }
    return rows;
}

// Judges the text drawn in one area of a grabbed widget (a row, a box's
// field) against the same text drawn unclipped in the widget's font.
void CheckTextDrawnWhole(const QImage& with, const QImage& without, const QRect& area, const QString& text,
                         const QFont& font, const QString& where)
{
    const Ink drawn = InkOf(with, without, area.intersected(with.rect()));
    QVERIFY2(!drawn.bounds.isEmpty(), qPrintable(QStringLiteral("%1: \"%2\" has no ink").arg(where, text)));
    const Ink alone = UnclippedInk(text, font, InkColour(with, without, drawn), without.pixel(drawn.bounds.topLeft()));
    const QString report = QStringLiteral("%1: \"%2\" in %3 %4px: ink %5x%6 at %7,%8 of a row %9x%10 at %11,%12; "
                                          "unclipped %13x%14; %15 of its dots missing in place, %16 extra")
                               .arg(where, text, QFontInfo(font).family())
                               .arg(QFontInfo(font).pixelSize())
                               .arg(drawn.bounds.width())
                               .arg(drawn.bounds.height())
                               .arg(drawn.bounds.x())
                               .arg(drawn.bounds.y())
                               .arg(area.width())
                               .arg(area.height())
                               .arg(area.x())
                               .arg(area.y())
                               .arg(alone.bounds.width())
                               .arg(alone.bounds.height())
                               .arg(Unmatched(alone, drawn))
                               .arg(Unmatched(drawn, alone));
    qInfo().noquote() << report;
    QVERIFY2(SameInk(drawn, alone), qPrintable(report));
    // A pixel between the letters and the next row, or the box's edge.
    QVERIFY2(area.adjusted(0, 1, 0, -1).contains(drawn.bounds), qPrintable(report));
}

QString NearTheRoot()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    return QStringLiteral("/tmp");
#endif
}

}  // namespace

class ListTextTest : public QObject {
    Q_OBJECT

private:
    // The finder started in a tree of the test's own; what is made last goes first.
    struct Finder {
        // A short name, that its row need not cut short, near the root: a
        // folder deep in the tree (the tests' TMPDIR is in the build tree) is
        // indented past the list's edge. Removed with all in it at the end.
        QTemporaryDir tree{NearTheRoot() + QStringLiteral("/fjord-XXXXXX")};
        RecordingMessages messages;
        TestSystem system{tree.path().toStdString()};
        ui::AppContext context = TestContext(messages, system, tree);
        std::unique_ptr<CurrentDirectory> cwd;
        std::unique_ptr<ui::MapFinder> window;
    };
    std::unique_ptr<Finder> finder_;
    ui::MapFinder* window_ = nullptr;

    // Every row of the list that is in view, judged one by one.
    void checkRows(QAbstractItemView* list, const QString& name)
    {
        const auto [with, without] = GrabWithAndWithoutText(list, list->viewport());
        SaveArtifact(with, QStringLiteral("list_text_%1_%2.png").arg(QGuiApplication::platformName(), name));
        int judged = 0;
        for (const QModelIndex& index : AllRows(list->model())) {
            // Rows cut by the list's top or foot are only partly in view.
            const QRect row = list->visualRect(index).intersected(list->viewport()->rect());
            if (row.height() != list->visualRect(index).height())
                continue;
            CheckTextDrawnWhole(with, without, row, index.data().toString(), list->font(),
                                QStringLiteral("%1 row %2").arg(name).arg(judged));
            if (QTest::currentTestFailed())
                return;
            ++judged;
        }
        // The names the test put there, and the levels above them, are in view.
        QVERIFY2(judged >= 3, qPrintable(QStringLiteral("%1: %2 rows in view").arg(name).arg(judged)));
    }

private slots:
    void initTestCase()
    {
        ui::ProvideFormFonts();
        finder_ = std::make_unique<Finder>();
        QVERIFY(finder_->tree.isValid());
        QDir dir(finder_->tree.path());
        for (const char* name : Directories)
            QVERIFY(dir.mkdir(QString::fromLatin1(name)));
        for (const char* name : MapFiles)
            MakeFile(dir.filePath(QString::fromLatin1(name)));
        finder_->cwd = std::make_unique<CurrentDirectory>(finder_->tree.path());
        finder_->window = std::make_unique<ui::MapFinder>(finder_->context, nullptr);
        window_ = finder_->window.get();
        auto* drives = Control<ui::DriveList>(window_, "Drive1");
        QList<ui::Drive> offered;
        for (const char* text : DriveTexts)
            offered.append(
                {finder_->tree.path() + QLatin1Char('/') + QString::fromLatin1(text), QString::fromLatin1(text)});
        // Offered, not chosen: the drives are not there to be read.
        drives->setDrives(offered);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        // No focus frame around a row: it is not the row's text.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        QCOMPARE(ListRows(Control<ui::FileList>(window_, "File1")),
                 (QStringList{"fjord.map", "Ijgq.MAP", "Infinity.map"}));
    }

    void cleanupTestCase() { finder_.reset(); }

    // Every letter the lists show, drawn alone in their font at the scales a
    // Windows desktop is set to (100 %, 125 %, 150 %).
    void lettersDrawnWhole_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<qreal>("scale");
        for (const char* list : {"Drive1", "Dir1", "File1"})
            for (const qreal scale : {1.0, 1.25, 1.5})
                QTest::addRow("%s at %d%%", list, qRound(scale * 100)) << QString::fromLatin1(list) << scale;
    }
    void lettersDrawnWhole()
    {
        QFETCH(QString, list);
        QFETCH(qreal, scale);
        auto* view = window_->findChild<QAbstractItemView*>(list);
        auto* drives = qobject_cast<QComboBox*>(window_->findChild<QWidget*>(list));
        const QFont font = drives ? drives->view()->font() : view->font();
        QString letters;
        for (const QModelIndex& index : AllRows(drives ? drives->model() : view->model()))
            for (const QChar c : index.data().toString())
                if (!c.isSpace() && !letters.contains(c))
                    letters += c;
        QString cut;
        for (const QChar c : letters)
            if (const int shortBy = ShortOfOutline(c, font, scale); shortBy > 2)
                cut += QStringLiteral(" %1 by %2").arg(c).arg(shortBy);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 %2 at %3 px falls short of the outline:%4")
                                               .arg(list, QFontInfo(font).family())
                                               .arg(qRound(QFontInfo(font).pixelSize() * scale))
                                               .arg(cut)));
    }

    void directoryRowsDrawnWhole() { checkRows(Control<ui::DirectoryList>(window_, "Dir1"), "Dir1"); }

    void fileRowsDrawnWhole() { checkRows(Control<ui::FileList>(window_, "File1"), "File1"); }

    void driveListRowsDrawnWhole()
    {
        auto* drives = Control<ui::DriveList>(window_, "Drive1");
        drives->showPopup();
        QTRY_VERIFY(drives->view()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(drives->view()->window()));
        checkRows(drives->view(), QStringLiteral("Drive1.list"));
        drives->hidePopup();
    }

    // The box shows the chosen drive in its field.
    void driveBoxDrawnWhole_data()
    {
        QTest::addColumn<int>("drive");
        for (int i = 0; i < int(std::size(DriveTexts)); ++i)
            QTest::newRow(DriveTexts[i]) << i;
    }
    void driveBoxDrawnWhole()
    {
        QFETCH(int, drive);
        auto* drives = Control<ui::DriveList>(window_, "Drive1");
        const QSignalBlocker quiet(drives);
        drives->setCurrentIndex(drive);
        QStyleOptionComboBox option;
        option.initFrom(drives);
        option.editable = false;
        const QRect field
            = drives->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, drives);
        const auto [with, without] = GrabWithAndWithoutText(drives, drives);
        SaveArtifact(with,
                     QStringLiteral("list_text_%1_Drive1_%2.png").arg(QGuiApplication::platformName()).arg(drive));
        CheckTextDrawnWhole(with, without, field, drives->currentText(), drives->font(), QStringLiteral("Drive1"));
    }
};

QTEST_MAIN(ListTextTest)
#include "map_finder_list_text_test.moc"
