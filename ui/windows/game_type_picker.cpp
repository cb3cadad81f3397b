/*
 * Choosing a row of the catalogue copies its name into the box, and the button emits whatever the
 * box then holds. The list only fills the box, so a typed name outside the catalogue can be
 * submitted too.
 */
#include "windows/game_type_picker.h"

#include "form/caption_fit.h"
#include "form/controls.h"
#include "map_cycle.h"
#include "widgets/single_line_box.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace orvane::ui {

GameTypePicker::GameTypePicker(Messages& messages, QWidget* parent) : QWidget(parent, Qt::Window)
{
    SetUpForm(this, "fmrgametypes", QStringLiteral("GameTypes"), 5085, 5610);

    List1 = Place(new QListWidget(this), "List1", {1080, 360, 2535, 3960});
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setSortingEnabled(false);
    SelectFirstOnFirstArrow(List1);
    NameForReaders(List1, QStringLiteral("Game types"));
    DrawWithSharedFaces(List1);
    txt1 = AddLineEdit(this, "txt1", {240, 4560, 4455, 375});
    NameForReaders(txt1, QStringLiteral("Game type"));
    Command1 = AddButton(this, "Command1", QStringLiteral("Submit Gametype"), {840, 5160, 3015, 375});

    // The window's load: the list is filled once per window.
    for (const std::string_view name : script::GameTypeCatalogue)
        List1->addItem(Text(name));

    // Without these calls Tab would follow the order of creation and reach the list before the
    // box.
    setTabOrder(txt1, Command1);
    setTabOrder(Command1, List1);
    txt1->setFocus();
    connectHandlers();
    ReportCutPastes(this, messages);
}

void GameTypePicker::connectHandlers()
{
    // Clicking the row already selected changes no selection, so this signal brings its name back
    // after the box was edited.
    connect(List1, &QListWidget::itemClicked, this, &GameTypePicker::showSelectedName);
    // Choosing with the arrow keys counts as a click, as in a classic list box.
    connect(List1, &QListWidget::itemSelectionChanged, this, &GameTypePicker::showSelectedName);
    connect(Command1, &QPushButton::clicked, this, &GameTypePicker::submitGameType);
}

void GameTypePicker::showSelectedName()
{
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    // With nothing selected the box keeps its text, typed or copied.
    if (!selected.isEmpty())
        txt1->setText(selected.constFirst()->text());
}

// An empty box is reported too, and the window stays open for another choice.
void GameTypePicker::submitGameType() { emit gameTypeSubmitted(txt1->text()); }

}  // namespace orvane::ui
