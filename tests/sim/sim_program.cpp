/*
 * Runs a simulator as a program of its own: stop signals are blocked, the link is made and the
 * slave path printed, the serving thread runs until sigwait returns one of those signals, then it
 * is stopped and the link removed.
 */
#include "tests/sim/sim_program.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

int ServeUntilStopped(sim::SimulatorBase& sim, const std::string& link) {
  // Blocked before the serving thread starts, so that only sigwait takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (!sim.Ok()) {
    std::perror("pseudo-terminal");
    return 1;
  }
  if (!link.empty()) {
    // symlink fails when the name exists, so a link left by an earlier run is removed first.
    unlink(link.c_str());
    if (symlink(sim.SlavePath().c_str(), link.c_str()) != 0) {
      std::perror(link.c_str());
      return 1;
    }
  }
  std::printf("%s\n", sim.SlavePath().c_str());
  std::fflush(stdout);

  sim.Start();
  int signal = 0;
  sigwait(&stopSignals, &signal);
  sim.Stop();
  if (!link.empty()) unlink(link.c_str());
  return 0;
}
