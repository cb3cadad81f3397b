#include "form/form_fonts.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>

namespace orvane::ui {
namespace {

// The first of the families that this machine has; empty when it has none.
QString InstalledFamily(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        for (const QString& name : installed)
            // A family made by more than one foundry is listed once for each, as "Family [Foundry]".
            if (QStringView(name).left(name.indexOf(u" [")).compare(family, Qt::CaseInsensitive) == 0)
                return family;
    return {};
}

}  // namespace

QString NarrowCutOf(const QString& face)
{
    static constexpr struct {
        const char16_t* face;
        const char16_t* narrow;
    } Cuts[] = {{u"Arial", u"Arial Narrow"},
#ifndef Q_OS_WIN
                // Not on Windows: what Wine lends from the host (see StandInFamilies).
                {u"Liberation Sans", u"Liberation Sans Narrow"},
                {u"Nimbus Sans", u"Nimbus Sans Narrow"},
                {u"DejaVu Sans", u"DejaVu Sans Condensed"}
#endif
    };
    for (const auto& cut : Cuts)
        if (face.compare(QStringView(cut.face), Qt::CaseInsensitive) == 0)
            return InstalledFamily({QString::fromUtf16(cut.narrow)});
    return {};
}


QStringList StandInFamilies()
{
#ifdef Q_OS_WIN
    // Windows' own Arial, else the face the program carries: a face the
    // system lends from elsewhere (Wine's from the host) may draw a glyph
    // with no ink at the form's small sizes, as Liberation Sans' capital I.
    return {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
#else
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
            QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")};
#endif
}

QFont FormFont(const QString& family, qreal points)
{
    const QStringList families = QStringList{family} + StandInFamilies();
    QFont font;
    // The face that is there, by its own name: Qt then looks no further, and
    // two designs with one stand-in at one size share one font.
    const QString installed = InstalledFamily(families);
    font.setFamilies(installed.isEmpty() ? families : QStringList{installed});
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    // Captions are the form's own text: no other face need stand by for
    // characters the font lacks, and looking for one costs a start-up.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont Trebuchet(qreal points) { return FormFont(QStringLiteral("Trebuchet MS"), points); }

QFont MsSansSerif(qreal points) { return FormFont(QStringLiteral("MS Sans Serif"), points); }

void ProvideFormFonts()
{
    // A program that carries no faces has none to add; where the form's face
    // or the first stand-in is there, none is needed.
    if (QDir(QStringLiteral(":/fonts")).isEmpty()
        || !InstalledFamily({QStringLiteral("Trebuchet MS"), StandInFamilies().front()}).isEmpty())
        return;
    // The faces the Windows program carries; elsewhere there are none.
    QDirIterator carried(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
    while (carried.hasNext())
        QFontDatabase::addApplicationFont(carried.next());
    // Menus, message boxes and the form's other controls are drawn in the
    // fonts the system names for them: where the face named is missing (the
    // system drew it in a substitute, a serif one on a bare Wine), the
    // stand-in at that size.
    for (const char* kind : {static_cast<const char*>(nullptr), "QMenu", "QMenuBar", "QMessageBox", "QLabel",
                             "QPushButton", "QRadioButton", "QAbstractItemView", "QLineEdit", "QPlainTextEdit",
                             "QTextEdit", "QTipLabel", "QStatusBar", "QHeaderView", "QComboBox"}) {
        const QFont system = kind ? QApplication::font(kind) : QApplication::font();
        if (QFontInfo(system).family().compare(system.family(), Qt::CaseInsensitive) == 0)
            continue;
        QFont standIn = Trebuchet(system.pointSizeF());
        standIn.setStyleStrategy(system.styleStrategy());
        standIn.setWeight(system.weight());
        QApplication::setFont(standIn, kind);
    }
}

}  // namespace orvane::ui
