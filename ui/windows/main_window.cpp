#include "windows/main_window.h"

#include "form/caption_fit.h"
#include "form/controls.h"
#include "form/program_icon.h"
#include "init_file.h"
#include "init_script.h"
#include "map_cycle.h"
#include "open_verdict_watch.h"
#include "single_window.h"
#include "widgets/form_frame.h"
#include "widgets/option_group.h"
#include "widgets/script_box.h"
#include "widgets/single_line_box.h"
#include "windows/about_window.h"
#include "windows/credits_window.h"
#include "windows/game_type_picker.h"
#include "windows/main_window_layout.h"
#include "windows/map_finder.h"
#include "windows/motd_window.h"
#include "windows/updates_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::ui {
namespace {

const QColor FormForeground{0xE0, 0xE0, 0xE0};  // &H00E0E0E0&

// The application's font, pinned so that a control inside the frame keeps it
// instead of taking the frame's Trebuchet.
QFont WindowDefaultFont()
{
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

// A Yes/No question's group: the checked button's id is the answer.
QButtonGroup* QuestionGroup(QObject* owner, QRadioButton* yes, QRadioButton* no)
{
    auto* group = new QButtonGroup(owner);
    group->addButton(yes, static_cast<int>(script::YesNoChoice::Yes));
    group->addButton(no, static_cast<int>(script::YesNoChoice::No));
    return group;
}

script::YesNoChoice Answer(const QButtonGroup* group)
{
    const int id = group->checkedId();
    return id < 0 ? script::YesNoChoice::None : static_cast<script::YesNoChoice>(id);
}

QRect Rect(const TwipsBox& box) { return {box.left, box.top, box.width, box.height}; }

// The row's font, where it has one of its own. A box the operator types
// into draws its letters whole.
std::optional<QFont> FontOf(const ControlLayout& row)
{
    std::optional<QFont> font;
    switch (row.face) {
    case Face::Inherited: return std::nullopt;
    case Face::Application: font = WindowDefaultFont(); break;
    case Face::Trebuchet: font = Trebuchet(row.points); break;
    case Face::MsSansSerif: font = MsSansSerif(row.points); break;
    }
    const bool typedInto = row.kind == ControlKind::LineEdit || row.kind == ControlKind::Password;
    return typedInto ? WithLettersWhole(*font) : *font;
}

// One control of the main window's table, in its parent.
QWidget* Build(const ControlLayout& row, QWidget* parent)
{
    const QRect twips = Rect(row.twips);
    const QString caption = Text(CaptionOf(row));
    QWidget* control = nullptr;
    switch (row.kind) {
    case ControlKind::Label:
        control = AddLabel(parent, row.name, caption, twips, FontOf(row).value_or(QFont()), White);
        break;
    case ControlKind::ScriptBox: control = AddScriptBox(parent, row.name, twips); break;
    case ControlKind::LineEdit: control = AddLineEdit(parent, row.name, twips); break;
    case ControlKind::Password:
        control = AddLineEdit(parent, row.name, twips);
        static_cast<QLineEdit*>(control)->setEchoMode(QLineEdit::Password);
        break;
    case ControlKind::Option:
    case ControlKind::MapOption: control = AddOption(parent, row.name, caption, twips); break;
    case ControlKind::Button:
    case ControlKind::GameTypeButton: control = AddButton(parent, row.name, caption, twips); break;
    case ControlKind::Frame: {
        auto* frame = Place(new FormFrame(caption, parent), row.name, twips);
        SetBackground(frame, FormGrey);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, White);
        frame->setPalette(palette);
        control = frame;
        break;
    }
    case ControlKind::Value:
        control = Place(new QLabel(parent), row.name, twips);
        control->hide();
        break;
    }
    if (const std::optional<QFont> font = FontOf(row))
        control->setFont(*font);
    return control;
}

// The controls built from the table, by name.
class BuiltControls {
public:
    explicit BuiltControls(QWidget* form)
    {
        for (const ControlLayout& row : MainWindowLayout())
            built_.insert(QLatin1String(row.name), Build(row, at(QLatin1String(row.parent), form)));
    }

    template <typename Control>
    void take(Control*& member, const char* name) const
    {
        member = static_cast<Control*>(built_.value(QLatin1String(name)));
        Q_ASSERT(qobject_cast<Control*>(member));
    }

    QRadioButton* option(std::string_view name) const
    {
        return qobject_cast<QRadioButton*>(
            built_.value(QLatin1String(name.data(), static_cast<qsizetype>(name.size()))));
    }

private:
    QWidget* at(QLatin1String name, QWidget* form) const
    {
        return name == QLatin1String(MainFormName) ? form : built_.value(name);
    }

    QHash<QLatin1String, QWidget*> built_;
};

// The box is named by the label beside it, which the label's access key focuses.
void LabelledBy(QWidget* box, QLabel* label)
{
    NameForReaders(box, label->text());
    label->setBuddy(box);
}

}  // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent,
                  // No maximise box; the window still has its minimise box and can be resized.
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                      | Qt::WindowCloseButtonHint),
      context_(context)
{
    SetUpForm(this, "Fmr1", QStringLiteral("Orvane Dedicated Server Ver 1.5"), MainFormWidthTwips, MainFormHeightTwips);
    buildControls();
    buildMenus();
    buildTabOrder();
    connectHandlers();
    ReportCutPastes(this, context_.messages);

    // The form's size is its client area, below the menu bar: as high as the
    // window's layout makes it at this width (on Windows a pixel more than
    // its size hint).
    resize(size() + QSize(0, menuBar()->heightForWidth(width())));
    txt1->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto* form = new QWidget(this);
    form->setObjectName(QLatin1String(MainFormName));
    SetBackground(form, FormGrey);
    QPalette palette = form->palette();
    palette.setColor(QPalette::WindowText, FormForeground);
    form->setPalette(palette);
    setCentralWidget(form);

    // Placed, captioned and in their fonts as the table has them.
    const BuiltControls built(form);
    built.take(Label1, "Label1");
    built.take(txt1, "txt1");
    built.take(Label2, "Label2");
    built.take(txt1a, "txt1a");
    built.take(Label3, "Label3");
    built.take(txt2, "txt2");
    built.take(Label4, "Label4");
    built.take(txt3, "txt3");
    built.take(Label5, "Label5");
    built.take(txt4, "txt4");
    built.take(Label6, "Label6");
    built.take(txt5, "txt5");
    built.take(Label9, "Label9");
    built.take(optyes2, "optyes2");
    built.take(optno2, "optno2");
    built.take(Label7, "Label7");
    built.take(Command8, "Command8");
    built.take(Command6, "Command6");
    built.take(lblmotd, "lblmotd");
    built.take(lbltype, "lbltype");
    built.take(Frame1, "Frame1");
    built.take(Command9, "Command9");
    built.take(txtc, "txtc");
    built.take(cmd1, "cmd1");
    built.take(cmd2, "cmd2");
    built.take(Command1, "Command1");
    built.take(Command2, "Command2");
    built.take(Command3, "Command3");
    built.take(Command4, "Command4");
    built.take(cmdGametype, "cmdGametype");
    built.take(txtgametypes, "txtgametypes");
    built.take(Command5, "Command5");
    built.take(Label8, "Label8");
    built.take(opty2, "opty2");
    built.take(Option1, "Option1");
    built.take(Command7, "Command7");

    connect(txt1, &ScriptBox::refused, this, [this](const QString& reason) { context_.messages.inform(this, reason); });
    LabelledBy(txt1, Label1);
    LabelledBy(txt1a, Label2);
    LabelledBy(txt2, Label3);
    LabelledBy(txt3, Label4);
    LabelledBy(txt4, Label5);
    LabelledBy(txt5, Label6);
    NameForReaders(txtc, QStringLiteral("Custom map name"));
    NameForReaders(txtgametypes, QStringLiteral("Game type"));
    // Each answer is heard with its question.
    using Question = std::pair<QLabel*, std::array<QRadioButton*, 2>>;
    for (const auto& [question, answers] : {Question{Label9, {optyes2, optno2}}, Question{Label8, {opty2, Option1}}})
        for (QRadioButton* option : answers) {
            option->setAccessibleDescription(question->text());
            AnswersQuestion(option, question);
        }
    lblmotd->setAttribute(Qt::WA_TranslucentBackground);

    // Radio buttons of one parent would exclude each other; the form has
    // three groups that never touch one another. A map option's id is its
    // number, which is the MapChoice it stands for.
    mapGroup_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < script::MapTable.size(); ++i)
        mapGroup_->addButton(built.option(script::MapTable[i].option), static_cast<int>(i) + 1);
    mapGroup_->addButton(built.option(script::CustomMap.option), script::MapChoice::CustomOption);

    friendlyFireGroup_ = QuestionGroup(this, optyes2, optno2);
    startGroup_ = QuestionGroup(this, opty2, Option1);
    for (QButtonGroup* group : {mapGroup_, friendlyFireGroup_, startGroup_})
        SelectOnArrowKeys(group);

    // Like controls look alike: each of these sets is drawn in one face and
    // one size, however its captions fit one by one.
    QList<QWidget*> maps;
    for (QAbstractButton* option : mapGroup_->buttons())
        maps.append(option);
    const QList<QList<QWidget*>> alike{
        {Label2, Label3, Label4, Label5, Label6, Label9, Label7},  // the fields, and the question by its answers
        {Label1, Label8},                                          // the headings
        maps,                                                      // the twenty map options
        {cmd1, cmd2, Command1, Command2, Command3, Command4, cmdGametype},  // the game types
        {optyes2, optno2, opty2, Option1},                                  // the Yes/No answers
    };
    DrawAlike(this, alike);
}

void MainWindow::buildMenus()
{
    mnufile = Named(menuBar()->addMenu(QStringLiteral("&File")), "mnufile");
    mnunew = Named(mnufile->addAction(QStringLiteral("New"), this, &MainWindow::newScript), "mnunew");
    mnusave = Named(mnufile->addAction(QStringLiteral("Save"), this, &MainWindow::saveInitFile), "mnusave");
    mnuexit = Named(mnufile->addAction(QStringLiteral("Exit"), this, &MainWindow::close), "mnuexit");

    mnuabout = Named(menuBar()->addMenu(QStringLiteral("About")), "mnuabout");
    mnuhelp = Named(mnuabout->addAction(QStringLiteral("Help"), this, &MainWindow::showHelp), "mnuhelp");
    mnuabout2 = Named(mnuabout->addAction(QStringLiteral("About"), this, &MainWindow::showAbout), "mnuabout2");
    mnucredits = Named(mnuabout->addAction(QStringLiteral("Credits"), this, &MainWindow::showCredits), "mnucredits");

    // A menu of the bar that has no items and acts when it is clicked.
    mnuupdate = Named(menuBar()->addAction(QStringLiteral("Updates"), this, &MainWindow::showUpdates), "mnuupdate");
}

void MainWindow::buildTabOrder()
{
    std::vector<QWidget*> order{txt1, txt1a, txt2, txt3, txt4, txt5};
    for (int map = 1; map <= static_cast<int>(script::MapTable.size()); ++map)
        order.push_back(mapGroup_->button(map));
    order.insert(order.end(), {cmd1, cmd2, Command1, Command2, Command3, Command4, Command5, Command6, Command7, txtc,
                               mapGroup_->button(script::MapChoice::CustomOption), txtgametypes, cmdGametype, opty2,
                               optyes2, optno2, Command8, Option1, Command9});
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void MainWindow::connectHandlers()
{
    // The menu items were connected as they were made (buildMenus).
    QPushButton* const quick[] = {cmd1, cmd2, Command1, Command2, Command3, Command4};
    for (std::size_t i = 0; i < script::QuickGameTypes.size(); ++i) {
        const std::string_view value = script::QuickGameTypes[i].value;
        connect(quick[i], &QPushButton::clicked, this, [this, value] { setGameType(value); });
    }
    connect(Command5, &QPushButton::clicked, this, &MainWindow::createMap);
    connect(Command6, &QPushButton::clicked, this, &MainWindow::createSettings);
    connect(Command7, &QPushButton::clicked, this, &MainWindow::saveInitFile);
    connect(Command8, &QPushButton::clicked, this, &MainWindow::setMotd);
    connect(cmdGametype, &QPushButton::clicked, this, &MainWindow::showGameTypes);
    connect(Command9, &QPushButton::clicked, this, &MainWindow::showMaps);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Sent just before the window is mapped for the first time.
    if (!loaded_ && !event->spontaneous()) {
        loaded_ = true;
        load();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::load() { context_.desktop.MinimiseAllWindows(); }

void MainWindow::setGameType(std::string_view value) { lbltype->setText(Text(script::SetGameType(value))); }

void MainWindow::createMap()
{
    const script::MapChoice choice{std::max(mapGroup_->checkedId(), script::MapChoice::None)};
    // Create Map appends one line to whatever script it is given: what it
    // appends to the empty script is what it appends to the box's, which
    // therefore need not be read.
    const script::MapLine line
        = script::CreateMap({}, choice, txtc->text().toStdString(), lbltype->text().toStdString());
    tellUnshown(txt1->appendScript(line.script));
    if (line.clearCustomMap)
        txtc->clear();
}

void MainWindow::createSettings()
{
    script::ServerSettings settings;
    settings.name = txt1a->text().toStdString();
    settings.password = txt2->text().toStdString();
    settings.rconPassword = txt3->text().toStdString();
    settings.maxPlayers = txt4->text().toStdString();
    settings.mapcycleTimeout = txt5->text().toStdString();
    settings.friendlyFire = Answer(friendlyFireGroup_);
    settings.motdFlag = lblmotd->text() == QLatin1String("Yes");

    const script::SettingsBlock block = script::CreateSettings(settings);
    if (block.nameMessageDue) {
        // The box already shows lines 1 to 8 while the message is open; the
        // lines after it join the same undo step.
        tellUnshown(txt1->showScript(block.beforeNameCheck));
        context_.messages.inform(this, Text(script::NameMessage), Text(script::NameMessageTitle));
        tellUnshown(txt1->showScript(block.script, UndoStep::WithPrevious));
        return;
    }
    tellUnshown(txt1->showScript(block.script));
}

void MainWindow::tellUnshown(const Status& shown)
{
    if (!shown)
        context_.messages.inform(this, Text(shown.reason()) + QStringLiteral(". The script box was left as it was."));
}

void MainWindow::saveInitFile()
{
    // Within the click: the box is read and written piece by piece, and the
    // written file is handed to the shell, so nothing can come between.
    ScriptBox::Pieces pieces(*txt1);
    const script::SaveOutcome outcome = script::SaveInitFile(
        [&pieces](std::string& piece) { return pieces.next(piece); }, Answer(startGroup_), context_.system);
    tellUnshown(txt1->appendScript(outcome.added));
    if (outcome.message)
        context_.messages.inform(this, QString::fromStdString(*outcome.message));
    if (outcome.written)
        openInitFile(outcome.path);
}

void MainWindow::openInitFile(const std::string& path)
{
    platform::OpenVerdict verdict
        = context_.system.OpenWithAssociatedApplication(path, static_cast<platform::WindowHandle>(winId()));
    const auto tell = [this, path](int shellCode) {
        if (const std::optional<std::string> message = script::OpenVerdictMessage(path, shellCode))
            context_.messages.inform(this, QString::fromStdString(*message));
    };
    if (const std::optional<int> known = verdict.answer())
        tell(*known);
    else  // awaited on its own, each Save's; the window works on meanwhile
        new OpenVerdictWatch(std::move(verdict), this, tell);
}

void MainWindow::setMotd()
{
    // The flag is set at once, whether or not a message is ever saved.
    lblmotd->setText(QStringLiteral("Yes"));
    ShowSingle(motdWindow_, [this] {
        auto* motd = new MotdWindow(context_);
        connect(motd, &MotdWindow::closedAfterSave, this, &MainWindow::focusAfterMotd);
        return motd;
    });
}

void MainWindow::focusAfterMotd()
{
    // The operator goes on where the window was opened from. Linux's window
    // managers hand the focus back by themselves; under Wine no window would
    // have it until the operator picked one.
    if (!isVisible())
        return;
    BringForward(this);
    Command8->setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::newScript()
{
    for (QLineEdit* box : {txt1a, txt2, txt3, txt4, txt5})
        box->clear();
    // A step Ctrl+Z undoes, as every operation on the script is.
    [[maybe_unused]] const Status emptied = txt1->setScript({});
    txtc->clear();
    lblmotd->clear();
}

void MainWindow::showHelp()
{
    context_.messages.inform(this, QStringLiteral("For Help,contact ") + context_.supportEmail, QStringLiteral("Help"));
}

void MainWindow::showGameTypes()
{
    ShowSingle(gameTypesWindow_, [this] {
        auto* picker = new GameTypePicker(context_.messages);
        connect(picker, &GameTypePicker::gameTypeSubmitted, this, &MainWindow::applyPickedGameType);
        return picker;
    });
}

void MainWindow::showMaps()
{
    ShowSingle(mapsWindow_, [this] {
        auto* finder = new MapFinder(context_);
        connect(finder, &MapFinder::mapNameSubmitted, this, &MainWindow::applyMapName);
        return finder;
    });
}

void MainWindow::showAbout()
{
    ShowSingle(aboutWindow_, [this] { return new AboutWindow(context_); });
}

void MainWindow::showCredits()
{
    ShowSingle(creditsWindow_, [] { return new CreditsWindow; });
}

void MainWindow::showUpdates()
{
    ShowSingle(updatesWindow_, [this] { return new UpdatesWindow(context_); });
}

void MainWindow::applyPickedGameType(const QString& name)
{
    // The picker's box holds one line; so does what it reports.
    lbltype->setText(Text(script::SetPickedGameType(FirstLine(name).toStdString())));
    txtgametypes->setText(FirstLine(name));
}

void MainWindow::applyMapName(const QString& name)
{
    // A single-line box holds one line, whoever fills it.
    txtc->setText(FirstLine(name));
}

}  // namespace orvane::ui
