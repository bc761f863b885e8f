/*
 * Checks how port names map to device paths, that only terminals open, and the text given when an
 * open fails.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/serial_device.h"

namespace {

TEST(SerialDevicePath, PortNamesMapToDevices) {
  // Unset so these names take the default path, ttyS with the number minus one, whatever the
  // environment holds.
  unsetenv("COM3");
  unsetenv("COM12");
  // Both the plain and the prefixed COM5 read this variable, so the prefix is removed before the
  // lookup.
  setenv("COM5", "/dev/ttyUSB0", 1);
  setenv("COM6", "", 1);
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"COM3", "/dev/ttyS2"},
      {"\\\\.\\COM12", "/dev/ttyS11"},
      {"COM5", "/dev/ttyUSB0"},
      {"\\\\.\\COM5", "/dev/ttyUSB0"},
      {"COM6", "/dev/ttyS5"},  // empty variable: the default
      {"com3", "/dev/ttyS2"},
      {"COM03", "/dev/ttyS2"},
      {"/dev/ttyACM0", "/dev/ttyACM0"},
      {"COM0", "COM0"},
      {"COMX", "COMX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::SerialDevicePath(c.name), c.path);
  }
}

// /dev/null exists and opens but is no terminal, hence ENOTTY rather than a missing-file error.
TEST(SerialDevicePath, OnlyTerminalsOpen) {
  int error = 0;
  EXPECT_EQ(platform::OpenSerialDevice("/nonexistent/tty", &error), nullptr);
  EXPECT_NE(error, 0);
  EXPECT_EQ(platform::OpenSerialDevice("/dev/null", &error), nullptr);
  EXPECT_EQ(error, ENOTTY);
}

// ENOENT and ENOTTY give only the system's text; EBUSY and EACCES carry their own wording.
TEST(SerialDevicePath, OpenFailureNamesDeviceReasonAndMissingAccess) {
  struct Case { int error; const char* line; };
  const Case cases[] = {
      {ENOENT, "/dev/ttyS2: No such file or directory"},
      {ENOTTY, "/dev/ttyS2: Inappropriate ioctl for device"},
      {EBUSY, "/dev/ttyS2: in use by another program"},
      {EACCES, "/dev/ttyS2: Permission denied (the user needs read and write access to the device; "
               "on Debian, membership of the dialout group)"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::DescribeOpenFailure("/dev/ttyS2", c.error), c.line);
}

}  // namespace
