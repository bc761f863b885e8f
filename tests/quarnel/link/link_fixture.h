#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "frame/output.h"
#include "quarnel/job_request.h"
#include "quarnel/job_state.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"
#include "quarnel/register_state.h"
#include "tests/quarnel/link/scripted_register.h"
#include "tests/sim/quarnel_sim.h"
#include "tests/support/byte_list.h"

using scripted::Bytes;
using scripted::operator+;

inline Bytes B(std::initializer_list<int> bytes) { return testsupport::ByteList(bytes); }

// The protocol against a scripted register on port 9.
class ScriptedLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reg.Ok());
    ResetJobState();
    ResetOutput();
    setenv("COM9", reg.SlavePath().c_str(), 1);
    ASSERT_EQ(OpenPortForJob(9, 9600), 0);
  }
  void TearDown() override {
    reg.Stop();
    ResetJobState();  // closes the port
  }
  // Every step played and nothing else sent.
  // The register's thread may still be reading the last bytes the program
  // sent without waiting (an EOT that ends a transfer): give it up to 1 s.
  void ExpectScriptKept() {
    for (int i = 0; i < 100 && reg.StepsDone() < reg.StepCount() && reg.Mismatch().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(reg.Mismatch(), "");
    EXPECT_EQ(reg.StepsDone(), reg.StepCount());
  }

  scripted::ScriptedRegister reg;
};

// The link against the simulated register on port 8, from a fresh state.
class SimLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Ok());
    ResetJobState();
    ResetOutput();
    setenv("COM8", sim.SlavePath().c_str(), 1);
    ASSERT_EQ(OpenPortForJob(8, 9600), 0);
    sim.Start();
  }
  void TearDown() override {
    sim.Stop();
    ResetJobState();  // closes the port
  }

  sim::QuarnelSim sim;
};
