#include "program.h"

#include "app_context.h"
#include "environment.h"
#include "form/form_fonts.h"
#include "form/messages.h"
#include "form/program_icon.h"
#include "init_file.h"
#include "windows/main_window.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Qt would abort with its own message when no display can be found; say
// instead what the tool needs and how to give it one.
bool DisplayMissing(int argc, char* argv[])
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;
#else
    // A variable that is set but empty counts as missing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const auto value = orvane::platform::EnvironmentVariable(name); value && !value->empty())
            return false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return true;
#endif
}

}  // namespace

namespace orvane::ui {

int RunProgram(int argc, char* argv[])
{
    platform::PrepareProcess();
    if (DisplayMissing(argc, argv)) {
        std::fprintf(stderr, "OrvaneDED is a desktop program and needs a display, but neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set.\n"
                             "Start it from a terminal or file manager of your desktop session.\n");
        return 2;
    }

    QApplication app(argc, argv);
    ProvideFormFonts();
    app.setWindowIcon(ProgramIcon());
    Messages messages;
    AppContext context = DefaultContext(messages);
    // A save that was killed can leave a copy of its text beside the file
    // (where the file system has no unnamed files): it goes at once, not at
    // the next save.
    if (const Result<std::string> initFile = script::InitFilePath(context.system))
        context.system.RemoveLeftover(initFile.value());
    context.system.RemoveLeftover(context.motdPath);
    auto* window = new MainWindow(context);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}

}  // namespace orvane::ui
