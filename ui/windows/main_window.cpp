#include "windows/main_window.h"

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
#include "windows/map_finder.h"
#include "windows/motd_window.h"
#include "windows/updates_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <algorithm>
#include <array>
#include <string_view>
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

// Where each map option sits in the frame, in twips, opt1 first; captions
// come from the map table.
constexpr std::array<QRect, 20> MapOptionTwips{{
    {120, 240, 1335, 375},   {120, 600, 1335, 195},   {120, 840, 1575, 195},   {120, 1080, 1335, 195},
    {120, 1320, 1215, 255},  {120, 1560, 1335, 255},  {1680, 240, 1455, 315},  {1680, 600, 1335, 195},
    {1680, 840, 1335, 255},  {1680, 1080, 1455, 255}, {1680, 1320, 1455, 195}, {1680, 1560, 1455, 255},
    {3240, 240, 1215, 255},  {3240, 600, 975, 195},   {3240, 840, 975, 195},   {3240, 1080, 975, 195},
    {3240, 1320, 1215, 195}, {3240, 1560, 1215, 195}, {4440, 240, 1455, 255},  {4440, 600, 1575, 255},
}};

// The six quick game-type buttons, in the order of QuickGameTypes.
constexpr std::array<QRect, 6> QuickButtonTwips{{
    {240, 2040, 1095, 255},
    {1560, 2040, 1095, 255},
    {3000, 2040, 1095, 255},
    {4440, 2040, 1095, 255},
    {240, 2520, 1095, 255},
    {1560, 2520, 1095, 255},
}};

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

QLineEdit* AddField(QWidget* parent, const char* name, const QRect& twips, QLabel* label)
{
    QLineEdit* field = AddLineEdit(parent, name, twips);
    NameForReaders(field, label->text());
    label->setBuddy(field);
    return field;
}

}  // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent,
                  // No maximise box; the window still has its minimise box and can be resized.
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                      | Qt::WindowCloseButtonHint),
      context_(context)
{
    SetUpForm(this, "Fmr1", QStringLiteral("Orvane Dedicated Server Ver 1.5"), 10725, 8565);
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
    form->setObjectName(QStringLiteral("form"));
    SetBackground(form, FormGrey);
    QPalette palette = form->palette();
    palette.setColor(QPalette::WindowText, FormForeground);
    form->setPalette(palette);
    setCentralWidget(form);

    const QFont heading = Trebuchet(18);
    const QFont field = Trebuchet(14.25);

    Label1 = AddLabel(form, "Label1", QStringLiteral("Init File"), {1080, 120, 1455, 375}, heading, White);
    txt1 = AddScriptBox(form, "txt1", {120, 600, 3975, 5655});
    connect(txt1, &ScriptBox::refused, this, [this](const QString& reason) { context_.messages.inform(this, reason); });
    NameForReaders(txt1, Label1->text());
    Label1->setBuddy(txt1);

    Label2 = AddLabel(form, "Label2", QStringLiteral("Name"), {4320, 120, 855, 375}, field, White);
    txt1a = AddField(form, "txt1a", {7320, 120, 2655, 375}, Label2);
    Label3 = AddLabel(form, "Label3", QStringLiteral("Password"), {4320, 600, 1215, 375}, field, White);
    txt2 = AddField(form, "txt2", {7320, 600, 2655, 375}, Label3);
    txt2->setEchoMode(QLineEdit::Password);
    Label4 = AddLabel(form, "Label4", QStringLiteral("Rcon"), {4320, 1080, 855, 375}, field, White);
    txt3 = AddField(form, "txt3", {7320, 1080, 2655, 375}, Label4);
    txt3->setEchoMode(QLineEdit::Password);
    Label5 = AddLabel(form, "Label5", QStringLiteral("Max Players"), {4320, 1560, 1695, 375}, field, White);
    txt4 = AddField(form, "txt4", {7320, 1560, 2655, 375}, Label5);
    Label6 = AddLabel(form, "Label6", QStringLiteral("Mapcycle Timeout"), {4320, 2040, 2415, 375}, field, White);
    txt5 = AddField(form, "txt5", {7320, 2040, 2655, 375}, Label6);

    Label9 = AddLabel(form, "Label9", QStringLiteral("Friendly Fire"), {4320, 2640, 1695, 375}, field, White);
    optyes2 = AddOption(form, "optyes2", QStringLiteral("Yes"), {7320, 2640, 975, 390});
    optno2 = AddOption(form, "optno2", QStringLiteral("No"), {8400, 2595, 1455, 450});
    for (QRadioButton* option : {optyes2, optno2}) {
        option->setFont(field);
        option->setAccessibleDescription(Label9->text());
        AnswersQuestion(option, Label9);
    }

    Label7 = AddLabel(form, "Label7", QStringLiteral("MOTD"), {4320, 3120, 855, 375}, field, White);
    Command8 = AddButton(form, "Command8", QStringLiteral("Set Motd"), {7320, 3120, 2655, 375});
    Command8->setFont(Trebuchet(9.75));
    Command6 = AddButton(form, "Command6", QStringLiteral("Create Settings"), {6000, 3720, 2055, 495});
    Command6->setFont(Trebuchet(8.25));

    // The two variables of the form, kept as captions of hidden labels.
    lblmotd = Place(new QLabel(form), "lblmotd", {3000, 3840, 1215, 255});
    lblmotd->setAttribute(Qt::WA_TranslucentBackground);
    lblmotd->hide();
    lbltype = Place(new QLabel(form), "lbltype", {1680, 2760, 2295, 255});
    lbltype->hide();

    Frame1 = Place(new FormFrame(QStringLiteral("MapCycle"), form), "Frame1", {4320, 4200, 6255, 4215});
    SetBackground(Frame1, FormGrey);
    Frame1->setFont(Trebuchet(8.25));
    QPalette framePalette = Frame1->palette();
    framePalette.setColor(QPalette::WindowText, White);
    Frame1->setPalette(framePalette);

    // Radio buttons of one parent would exclude each other; the form has
    // three groups that never touch one another. A map option's id is its
    // number, which is the MapChoice it stands for.
    mapGroup_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < script::MapTable.size(); ++i) {
        const script::MapEntry& map = script::MapTable[i];
        mapGroup_->addButton(AddOption(Frame1, map.option.data(), Text(map.caption), MapOptionTwips[i]),
                             static_cast<int>(i) + 1);
    }
    mapGroup_->addButton(
        AddOption(Frame1, script::CustomMap.option.data(), Text(script::CustomMap.caption), MapOptionTwips.back()),
        script::MapChoice::CustomOption);

    Command9 = AddButton(Frame1, "Command9", QStringLiteral("Find Maps"), {4560, 960, 1335, 195});
    Command9->setFont(WindowDefaultFont());
    txtc = AddLineEdit(Frame1, "txtc", {4440, 1320, 1695, 285});
    txtc->setFont(WithLettersWhole(WindowDefaultFont()));
    NameForReaders(txtc, QStringLiteral("Custom map name"));

    QPushButton** quick[] = {&cmd1, &cmd2, &Command1, &Command2, &Command3, &Command4};
    for (std::size_t i = 0; i < script::QuickGameTypes.size(); ++i) {
        const script::QuickGameType& type = script::QuickGameTypes[i];
        *quick[i] = AddButton(Frame1, type.button.data(), Text(type.caption), QuickButtonTwips[i]);
    }
    cmdGametype = AddButton(Frame1, "cmdGametype", QStringLiteral("Submit Gametype"), {3000, 2520, 2535, 255});
    txtgametypes = AddLineEdit(Frame1, "txtgametypes", {1560, 3000, 2535, 285});
    txtgametypes->setFont(WithLettersWhole(WindowDefaultFont()));
    NameForReaders(txtgametypes, QStringLiteral("Game type"));
    Command5 = AddButton(Frame1, "Command5", QStringLiteral("Create Map"), {1560, 3600, 2655, 495});

    Label8
        = AddLabel(form, "Label8", QStringLiteral("Start Server right away?"), {120, 6360, 4215, 495}, heading, White);
    opty2 = AddOption(form, "opty2", QStringLiteral("Yes"), {960, 6960, 855, 375});
    Option1 = AddOption(form, "Option1", QStringLiteral("No"), {2280, 6960, 1095, 375});
    for (QRadioButton* option : {opty2, Option1}) {
        option->setFont(field);
        option->setAccessibleDescription(Label8->text());
        AnswersQuestion(option, Label8);
    }
    Command7 = AddButton(form, "Command7", QStringLiteral("Save"), {240, 7560, 3615, 855});
    Command7->setFont(MsSansSerif(18));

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
