// Any bytes as a map file's name, as a paste into a single-line box and as
// a script pasted into the script box, carried as the windows carry them:
// the finder's name (decoded as the file system's names are, control
// characters made visible) through the name box and the custom map box,
// the game type through a single-line box, Create Map and Save appending to
// the script box, and Save's bytes. Every line Save writes must be a line the
// script box shows, and none may hold a character a reader takes for a line
// end; the custom map's line must be the one the operator saw in its box.
#include "fuzz_check.h"

#include "form/line_breaks.h"
#include "init_file.h"
#include "map_cycle.h"
#include "platform.h"
#include "replace_policy.h"
#include "widgets/script_box.h"
#include "widgets/single_line_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orvane;

class MemorySystem : public platform::System {
public:
    Result<std::string> ExecutableDirectory() const override { return std::string("dir"); }
    using System::ReplaceWholeFile;
    Status ReplaceWholeFile(const std::string&, platform::ByteSource& bytes) const override
    {
        written = platform::detail::Gather(bytes);
        if (!written)
            return platform::detail::SourceStopped();
        return {};
    }
    bool Exists(const std::string&) const override { return false; }
    platform::OpenVerdict OpenWithAssociatedApplication(const std::string&, platform::WindowHandle) const override
    {
        return platform::OpenVerdict(42);
    }
    mutable std::optional<std::string> written;
};

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "window_text_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The lines as the box draws them: its blocks, each broken at its line
// separators (the one break Qt's layout makes inside a block).
std::vector<QString> ShownLines(const ui::ScriptBox& box)
{
    std::vector<QString> lines;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        for (const QString& line : block.text().split(QChar::LineSeparator))
            lines.push_back(line);
    return lines;
}

std::vector<std::string> FileLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

bool HoldsLineBreak(const QString& text) { return std::any_of(text.cbegin(), text.cend(), ui::IsLineBreak); }

void Paste(QWidget* box, const std::string& bytes)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->paste();
    else
        static_cast<QPlainTextEdit*>(box)->paste();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Application();
    FuzzedDataProvider input(data, size);
    const std::string fileName = input.ConsumeRandomLengthString(256);
    const std::string gameTypePaste = input.ConsumeRandomLengthString(256);
    const bool start = input.ConsumeBool();
    const std::string scriptPaste = input.ConsumeRandomLengthString(4096);

    ui::ScriptBox box;
    Paste(&box, scriptPaste);

    // The finder's name box, then Submit into the custom map box.
    ui::SingleLineBox txtfilename;
    txtfilename.setText(ui::VisibleName(QFile::decodeName(QByteArray::fromStdString(fileName))));
    ui::SingleLineBox txtc;
    txtc.setText(ui::FirstLine(txtfilename.text()));
    FUZZ_CHECK(!HoldsLineBreak(txtc.text()));
    ui::SingleLineBox txtgametypes;
    Paste(&txtgametypes, gameTypePaste);
    FUZZ_CHECK(!HoldsLineBreak(txtgametypes.text()));
    const std::string gameType = script::SetPickedGameType(txtgametypes.text().toStdString());

    // Create Map with Custom Map, then Save, as the main window runs them.
    const script::MapLine line = script::CreateMap({}, script::MapChoice{script::MapChoice::CustomOption},
                                                   txtc.text().toStdString(), gameType);
    FUZZ_CHECK(box.appendScript(line.script));
    const MemorySystem system;
    const script::SaveOutcome saved
        = script::SaveInitFile(box.script(), start ? script::YesNoChoice::Yes : script::YesNoChoice::No, system);
    FUZZ_CHECK(box.appendScript(saved.added));

    std::vector<std::string> shown;
    for (const QString& shownLine : ShownLines(box)) {
        FUZZ_CHECK(!HoldsLineBreak(shownLine));
        shown.push_back(shownLine.toStdString());
    }
    // What the box reads back is what it shows.
    std::string joined;
    for (std::size_t i = 0; i < shown.size(); ++i)
        joined += (i ? "\r\n" : "") + shown[i];
    FUZZ_CHECK(box.script() == joined);
    // The custom map's line is one line, as its box showed it.
    const std::string customLine = "Sv_mapcycle_add " + txtc.text().toStdString() + " " + gameType;
    FUZZ_CHECK(shown.size() >= (start ? 3U : 2U));
    FUZZ_CHECK(shown[shown.size() - (start ? 2 : 1)] == customLine);
    if (start)
        FUZZ_CHECK(shown.back() == script::StartLine);

    if (system.written) {
        const std::vector<std::string> written = FileLines(platform::Decode(*system.written));
        FUZZ_CHECK(written == shown);
        for (const std::string& writtenLine : written)
            FUZZ_CHECK(!HoldsLineBreak(QString::fromStdString(writtenLine)));
    }
    return 0;
}
