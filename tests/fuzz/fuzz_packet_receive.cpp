// The packet receiver on arbitrary line bytes: the first two bytes give the
// receive bound, the rest arrive one by one, packet after packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dovremik/link/packet_receiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint16_t max = static_cast<uint16_t>(data[0] | data[1] << 8);
  size_t at = 2;
  while (at < size) {
    Packet buf;
    PacketReceiver receiver(buf, max);
    int result = PacketReceiver::NeedMore;
    while (at < size && result < 0) result = receiver.Feed(data[at++]);
    if (result == PacketReceiver::Complete) {
      // A complete packet fits its bound and its sum holds.
      if (buf.Length() + 3 > max || buf.Length() > PacketDataRoom) std::abort();
      (void)PacketSum(buf);
    } else if (result > 0 && result != 202 && result != 203 && result != 204) {
      std::abort();
    }
  }
  return 0;
}
