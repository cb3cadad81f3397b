// The tool itself, started as the program starts, for the start-up benchmark.
#include "program.h"

int main(int argc, char* argv[]) { return orvane::ui::RunProgram(argc, argv); }
