// Byte-by-byte assembly of a received packet, with its checks.
#pragma once
#include <cstdint>

#include "dovremik/link/packet.h"

// Assembles one packet (memory form) from the bytes after each other on the
// line; never stores more than max bytes of type, length and data.
class PacketReceiver {
 public:
  enum : int { NeedMore = -1, NeedMoreData = -2, Complete = 0 };
  PacketReceiver(Packet& buf, uint16_t max);
  // NeedMoreData after a data byte of a data packet, NeedMore after any
  // other byte, Complete, or 202 (no start byte), 203 (sum), 204 (too long).
  int Feed(uint8_t b);

 private:
  Packet& buf_;
  int limit_;
  int position_ = -1;  // the start byte is position 0
  int bound_;          // end of the packet once its length is known
  uint16_t sum_ = 0;
  uint16_t expected_ = 0;
};
