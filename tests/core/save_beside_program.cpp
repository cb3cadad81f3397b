// A program that saves a script as the Save button does, for the tests of a
// program whose own file the system can no longer name: the test copies it
// somewhere, runs the copy and reads what it prints.
//   save_beside_program [delete-self]
// With delete-self it first deletes its own file. Prints "written <path>" or
// the message the operator would see. Linux only.
#include "init_file.h"
#include "platform.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "delete-self") == 0) {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0)
            return 3;
        self[n] = '\0';
        if (::unlink(self) != 0)
            return 4;
    }
    orvane::platform::PrepareProcess();
    const orvane::platform::System& system = orvane::platform::NativeSystem();
    const orvane::script::SaveOutcome outcome
        = orvane::script::SaveInitFile("Sv_name \"x\"", orvane::script::YesNoChoice::None, system);
    if (outcome.written) {
        std::printf("written %s\n", outcome.path.c_str());
        return 1;
    }
    std::printf("%s", outcome.message ? outcome.message->c_str() : "");
    return 0;
}
