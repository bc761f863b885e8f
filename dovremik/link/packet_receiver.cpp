/*
 * Builds a packet byte by byte: position 0 must be 0xFE, then type, two length bytes and data,
 * stored while within limit_. Once the length is read at position 3, the two bytes after the last
 * data byte are the data sum, low first; e.g. length 2 puts data at 4 and 5, the sum at 6 and 7.
 */
#include "dovremik/link/packet_receiver.h"

#include <algorithm>

PacketReceiver::PacketReceiver(Packet& buf, uint16_t max)
    : buf_(buf), limit_(std::min<int>(max, sizeof(Packet))), bound_(limit_) {}

int PacketReceiver::Feed(uint8_t b) {
  ++position_;
  if (position_ == 0) return b == 0xFE ? NeedMore : 202;
  if (position_ > 3 && position_ == bound_ + 1) {
    expected_ = b;
    return NeedMore;
  }
  if (position_ > 3 && position_ == bound_ + 2) {
    expected_ = static_cast<uint16_t>(expected_ | b << 8);
    return sum_ == expected_ ? Complete : 203;
  }
  if (position_ > limit_) return 204;
  if (position_ == 1) {
    buf_.type = b;
  } else if (position_ <= 3) {
    buf_.length[position_ - 2] = b;
  } else {
    buf_.data[position_ - 4] = b;
  }
  sum_ = static_cast<uint16_t>(sum_ + b);
  if (position_ == 3) {
    // Only the data bytes are summed.
    bound_ = buf_.Length() + 3;
    sum_ = 0;
  }
  return position_ > 3 && buf_.type == PacketData ? NeedMoreData : NeedMore;
}
