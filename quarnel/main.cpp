// Entry point of quarnel: runs the program on the frame.
#include "frame/startup.h"
#include "frame/window_choice.h"
#include "quarnel/program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, QuarnelProfile, ProgramWindow()); }
