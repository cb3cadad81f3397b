/*
 * Lets the operator pick a game type from a catalogue or type one, then submits it to the main
 * window. Choosing a row copies its text into the line edit, and Submit reads only that edit, so a
 * hand-typed name takes the same path.
 */
#include "fmrgametypes.h"

#include "controls.h"
#include "fmr1.h"
#include "map_cycle.h"
#include "program_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace orvane::ui {

fmrgametypes::fmrgametypes(AppContext& context, Fmr1* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), main_(mainWindow)
{
    setObjectName(QStringLiteral("fmrgametypes"));
    setWindowTitle(QStringLiteral("GameTypes"));
    setWindowIcon(ProgramIcon());
    SetBackground(this, FormGrey);
    resize(TwipsSize(5085, 5610));

    List1 = Place(new QListWidget(this), "List1", {1080, 360, 2535, 3960});
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows keep the catalogue's order.
    List1->setSortingEnabled(false);
    txt1 = AddLineEdit(this, "txt1", {240, 4560, 4455, 375});
    Command1 = AddButton(this, "Command1", QStringLiteral("Submit Gametype"), {840, 5160, 3015, 375});

    for (const std::string_view name : script::GameTypeCatalogue)
        List1->addItem(Text(name));

    setTabOrder(txt1, Command1);
    setTabOrder(Command1, List1);
    txt1->setFocus();

    connect(List1, &QListWidget::itemClicked, this, &fmrgametypes::List1_Click);
    // Choosing with the arrow keys counts as a click, as in a classic list box.
    connect(List1, &QListWidget::itemSelectionChanged, this, &fmrgametypes::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &fmrgametypes::Command1_Click);
}

// One mouse click can arrive through both signals; the second call just sets the same text again.
void fmrgametypes::List1_Click()
{
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    // Clearing the selection signals too; the edit then keeps its text.
    if (!selected.isEmpty())
        txt1->setText(selected.constFirst()->text());
}

void fmrgametypes::Command1_Click()
{
    if (!main_)
        return;
    const QString text = txt1->text();
    // The label shows what SetPickedGameType returns, while txtgametypes gets the text exactly as
    // entered.
    main_->lbltype->setText(QString::fromStdString(script::SetPickedGameType(text.toStdString())));
    main_->txtgametypes->setText(text);
}

}  // namespace orvane::ui
