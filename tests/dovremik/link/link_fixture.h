#pragma once
// The real protocol code against the simulated register over a
// pseudo-terminal: port 7 is the simulator's slave side.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "dovremik/job_state.h"
#include "dovremik/link/connection.h"
#include "dovremik/link/identification.h"
#include "dovremik/link/model_table.h"
#include "dovremik/link/packet.h"
#include "dovremik/link/port_glue.h"
#include "dovremik/settings.h"
#include "frame/job_host.h"
#include "tests/sim/dovremik_sim.h"
#include "tests/support/byte_list.h"

using testsupport::ByteList;

// A packet on the line as the register would send it.
inline sim::Bytes LinePacket(uint8_t type, const sim::Bytes& data, int sumDelta = 0) {
  sim::Bytes b{0xFE, type, static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)};
  unsigned sum = 0;
  for (uint8_t x : data) sum += x;
  sum += static_cast<unsigned>(sumDelta);
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(static_cast<uint8_t>(sum));
  b.push_back(static_cast<uint8_t>(sum >> 8));
  return b;
}

class LinkTest : public ::testing::Test {
 protected:
  // A fresh run's state for register 01, its pings without the 65 ms
  // wake-up.
  void SetUp() override {
    ASSERT_TRUE(sim.Ok());
    ResetJobState();
    SetPingRegister("01");
    Setting("BREAK").value = 0;
    setenv("COM7", sim.SlavePath().c_str(), 1);
    ASSERT_TRUE(OpenPortForJob(7, 9600));
    sim.Start();
  }
  void TearDown() override {
    sim.Stop();
    ResetJobState();  // closes the port
  }

  std::vector<uint8_t> OfferedModels() const {
    std::vector<uint8_t> codes;
    for (const sim::Command& c : sim.Commands()) codes.push_back(c.model);
    return codes;
  }

  sim::DovremikSim sim;
};
