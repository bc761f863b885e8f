// The second program's frame collection on arbitrary line bytes: each frame
// is collected until it is complete or the bytes run out, then taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quarnel/link/frame_protocol.h"
#include "quarnel/link_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (at < size) {
    ResetLinkState();
    LinkState.Mode = 1;
    while (at < size && !(LinkState.Flags & LinkFrameComplete)) OnReceivedByte(data[at++]);
    if (LinkState.Position > FrameCapacity) std::abort();
    char buffer[FrameBufferSize + 1];
    std::memset(buffer, 'z', sizeof buffer);
    buffer[FrameBufferSize] = 0;
    TakeFrame(buffer);
    const int n = ReceivedPayloadLength();
    if (n < 0 || n > FrameCapacity - FrameOverhead) std::abort();
    if (n > 0 && std::strlen(buffer) > static_cast<size_t>(n)) std::abort();
  }
  return 0;
}
