// dovremik-sim: a simulated register on a pseudo-terminal, to try the first
// program without a register.
//
//   dovremik-sim [--older] [--journal-fault NAME] [--no-vat-levels] [--short-vat] [LINK]
//
// Prints the slave device's path (and makes LINK a symbolic link to it when
// given), then serves until interrupted.  Point a port at it, for example
//   COM1=/dev/pts/5 ./build/dovremik/dovremik 01 P0 1 100
// with the register line 01=15 in dovremik.ini.  The register is a 2000T-F
// holding 100 PLUs; --older makes it a register of the older generation
// (roze2100TX, recognised by its name) without records.  Both keep
// electronic journals (job a); --journal-fault plays a fault of the
// journal download: short-block, short-header, bad-identity, wrong-total,
// low-total, huge-info or missing-line.  --no-vat-levels makes the register
// report no VAT levels (N_TAX 0); --short-vat cuts each record of its VAT
// rates reply to 11 bytes, short of the rate word.

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/sim/dovremik_sim.h"
#include "tests/sim/dovremik_sim_journal.h"
#include "tests/sim/dovremik_sim_records.h"

int main(int argc, char** argv) {
  std::string link;
  bool older = false;
  bool noVatLevels = false;
  bool shortVat = false;
  sim::JournalFault fault = sim::JournalFault::None;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--older") == 0) {
      older = true;
    } else if (std::strcmp(argv[i], "--no-vat-levels") == 0) {
      noVatLevels = true;
    } else if (std::strcmp(argv[i], "--short-vat") == 0) {
      shortVat = true;
    } else if (std::strcmp(argv[i], "--journal-fault") == 0 && i + 1 < argc &&
               sim::ParseJournalFault(argv[i + 1], &fault)) {
      ++i;
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: %s [--older] [--journal-fault NAME] [--no-vat-levels] [--short-vat] [LINK]\n",
                   argv[0]);
      return 2;
    } else {
      link = argv[i];
    }
  }

  sim::DovremikSim sim;
  sim.Change([&](sim::RegisterState& state, sim::Faults&) {
    if (older) {
      state.identity.name = "roze2100";
      state.identity.letters = "TX";
      state.identity.newer = false;
      state.identity.plus = 8000;
      state.identity.model = 0;
      state.identity.journal = false;
    } else {
      sim::StockNewerPlus(state, 100);
    }
    if (noVatLevels) state.identity.taxLevels = 0;
    if (shortVat) state.taxRecordSize = 11;
    std::shared_ptr<sim::Journals> journals = sim::ServeJournals(state);
    sim::StockJournals(*journals);
    journals->fault = fault;
  });
  return sim::ServeUntilInterrupted(sim, link);
}
