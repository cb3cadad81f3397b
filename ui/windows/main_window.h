// The main window: the form that holds all of the tool's working state. It
// alone writes its controls; the other windows report to it by signals.
#pragma once

#include "app_context.h"
#include "result.h"

#include <QMainWindow>
#include <QPointer>

#include <string>
#include <string_view>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace orvane::ui {

class ScriptBox;
class GameTypePicker;
class MapFinder;
class MotdWindow;
class AboutWindow;
class CreditsWindow;
class UpdatesWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildTabOrder();
    void connectHandlers();

    // The load step, before the window is first shown.
    void load();

    // The handlers: each reads the controls, calls the core, writes back.
    void setGameType(std::string_view value);
    void createMap();
    void createSettings();
    void saveInitFile();                         // the Save button and File > Save
    void openInitFile(const std::string& path);  // and tells the operator if it failed
    void setMotd();
    void focusAfterMotd();  // once the Message of the Day window has closed itself
    void newScript();
    void showHelp();
    void showGameTypes();
    void showMaps();
    void showAbout();
    void showCredits();
    void showUpdates();

    // Tells the operator when the script box could not show an operation's script.
    void tellUnshown(const Status& shown);

    // What the picker and the map finder report.
    void applyPickedGameType(const QString& name);
    void applyMapName(const QString& name);

    AppContext& context_;

    // The controls, named as on the form.
    QLabel* Label1 = nullptr;
    ScriptBox* txt1 = nullptr;  // the init script, CR LF shown as line breaks
    QLabel* Label2 = nullptr;
    QLineEdit* txt1a = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txt2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txt3 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txt4 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* txt5 = nullptr;
    QLabel* Label9 = nullptr;
    QRadioButton* optyes2 = nullptr;
    QRadioButton* optno2 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command6 = nullptr;
    QLabel* lblmotd = nullptr;  // MotdFlag: "Yes" when set
    QLabel* lbltype = nullptr;  // CurrentGameType
    QGroupBox* Frame1 = nullptr;
    QLabel* Label8 = nullptr;
    QRadioButton* opty2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QPushButton* Command7 = nullptr;

    // Inside Frame1; the map options opt1 .. opt20 are the buttons of
    // mapGroup_, each with its number as id.
    QPushButton* Command9 = nullptr;
    QLineEdit* txtc = nullptr;
    QPushButton* cmd1 = nullptr;
    QPushButton* cmd2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* cmdGametype = nullptr;
    QLineEdit* txtgametypes = nullptr;
    QPushButton* Command5 = nullptr;

    QMenu* mnufile = nullptr;
    QAction* mnunew = nullptr;
    QAction* mnusave = nullptr;
    QAction* mnuexit = nullptr;
    QMenu* mnuabout = nullptr;
    QAction* mnuhelp = nullptr;
    QAction* mnuabout2 = nullptr;
    QAction* mnucredits = nullptr;
    QAction* mnuupdate = nullptr;

    // The three option groups; a checked button's id is its answer.
    QButtonGroup* mapGroup_ = nullptr;
    QButtonGroup* friendlyFireGroup_ = nullptr;
    QButtonGroup* startGroup_ = nullptr;

    // The auxiliary windows, while they are open.
    QPointer<MotdWindow> motdWindow_;
    QPointer<GameTypePicker> gameTypesWindow_;
    QPointer<MapFinder> mapsWindow_;
    QPointer<AboutWindow> aboutWindow_;
    QPointer<CreditsWindow> creditsWindow_;
    QPointer<UpdatesWindow> updatesWindow_;

    bool loaded_ = false;  // shown once: the load step is done
};

}  // namespace orvane::ui
