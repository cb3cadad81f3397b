#include "windows/motd_window.h"

#include "form/controls.h"
#include "motd_file.h"
#include "widgets/script_box.h"

#include <QLabel>
#include <QPushButton>

#include <string_view>

namespace orvane::ui {
MotdWindow::MotdWindow(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    SetUpForm(this, "frmmotd", QStringLiteral("Message of the Day"), 7455, 3885);

    Label1 = AddLabel(this, "Label1", QStringLiteral("Type Message of the Day here"), {360, 240, 6615, 735},
                      Trebuchet(24), White);
    txt1 = AddScriptBox(this, "txt1", {360, 960, 6615, 2175});
    NameForReaders(txt1, QStringLiteral("Message of the Day"));
    connect(txt1, &ScriptBox::refused, this, [this](const QString& reason) { context_.messages.inform(this, reason); });
    Label1->setBuddy(txt1);
    Command2 = AddButton(this, "Command2", QStringLiteral("Open"), {360, 3360, 3015, 375});
    Command1 = AddButton(this, "Command1", QStringLiteral("Save"), {3960, 3360, 3015, 375});

    setTabOrder(txt1, Command1);
    setTabOrder(Command1, Command2);
    txt1->setFocus();
    connectHandlers();
}

void MotdWindow::connectHandlers()
{
    connect(Command2, &QPushButton::clicked, this, &MotdWindow::openMotd);
    connect(Command1, &QPushButton::clicked, this, &MotdWindow::saveMotd);
}

void MotdWindow::openMotd()
{
    const motd::OpenedMotd opened = motd::OpenMotd(context_.motdPath, context_.system);
    if (opened.message) {
        // The box keeps what it held.
        context_.messages.inform(this, Text(*opened.message));
        return;
    }
    if (const Status shown = txt1->setScript(opened.text); !shown) {
        // The box keeps what it held.
        context_.messages.inform(this,
                                 Text(shown.reason()) + QStringLiteral(". The message of the day was not opened."));
        return;
    }
    context_.messages.inform(this, Text(motd::OpenedMessage), Text(motd::OpenedTitle));
}

void MotdWindow::saveMotd()
{
    if (const std::optional<std::string> refused = motd::SaveMotd(context_.motdPath, txt1->script(), context_.system)) {
        // The window stays open, so the operator can try again.
        context_.messages.inform(this, Text(*refused));
        return;
    }
    context_.messages.inform(this, Text(motd::SavedMessage), Text(motd::SavedTitle));
    close();
    emit closedAfterSave();
}

}  // namespace orvane::ui
