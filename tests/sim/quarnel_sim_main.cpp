// quarnel-sim: a simulated register on a pseudo-terminal, to try the second
// program without a register.
//
//   quarnel-sim [--version NN] [--decimals D] [--refuse L:N] [LINK]
//
// Prints the slave device's path (and makes LINK a symbolic link to it when
// given), then serves until interrupted.  Point a port at it, for example
//   COM1=/dev/pts/5 ./build/quarnel/quarnel 01 P0
// with the register line 01=10 in QUARNEL.INI.  The register is version 2.0
// with two price decimals, VAT rates 20 and 10 percent and three
// departments, and holds three records of every other job letter (field k
// of record n holds n * 100 + k); what is written to it is taken and kept
// apart, and a zeroed report reads empty.  --refuse D:2 refuses the second key frame of job D (each
// of its four sends), D:0 the request of job D.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/sim/quarnel_sim.h"

int main(int argc, char** argv) {
  std::string link;
  int version = 20, decimals = 2;
  char refuseJob = 0;
  int refuseFrameAt = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      version = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--decimals") == 0 && i + 1 < argc) {
      decimals = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--refuse") == 0 && i + 1 < argc && argv[i + 1][0] != '\0' &&
               argv[i + 1][1] == ':') {
      refuseJob = argv[++i][0];
      refuseFrameAt = std::atoi(argv[i] + 2);
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: %s [--version NN] [--decimals D] [--refuse L:N] [LINK]\n", argv[0]);
      return 2;
    } else {
      link = argv[i];
    }
  }

  sim::QuarnelSim sim;
  sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults& faults) {
    state.version = version;
    state.priceDecimals = decimals;
    for (char letter = '@'; letter <= 'o'; ++letter) {
      // The identification's letters are answered from the settings above.
      if (letter == 'Z' || letter == 'A' || letter == 'K' || letter == 'T') continue;
      if (sim::RecordFieldWidths(letter, version).empty()) continue;
      for (int n = 1; n <= 3; ++n) state.records[letter].push_back(sim::StockRecord(letter, n, version));
    }
    faults.refuseJob = refuseJob;
    faults.refuseFrameAt = refuseFrameAt;
  });
  return sim::ServeUntilInterrupted(sim, link);
}
