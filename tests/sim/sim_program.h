#pragma once
#include <string>

#include "tests/support/simulator_base.h"

// The body of a simulator program: prints the slave device's path (and makes
// `link` a symbolic link to it when given), serves until SIGINT, SIGTERM or
// SIGHUP, then removes the link.  The exit code: 0, or 1 when the
// pseudo-terminal or the link could not be made.
int ServeUntilStopped(sim::SimulatorBase& sim, const std::string& link);
