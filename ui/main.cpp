#include "program.h"

int main(int argc, char* argv[]) { return orvane::ui::RunProgram(argc, argv); }
