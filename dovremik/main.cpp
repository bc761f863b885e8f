// Entry point of dovremik: runs the program on the frame.
#include "dovremik/program.h"
#include "frame/startup.h"
#include "frame/window_choice.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, DovremikProfile, ProgramWindow()); }
