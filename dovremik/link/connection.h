// Command exchanges with the register: connecting, opening and closing commands, fetching blocks.
#pragma once
#include <cstdint>

#include "dovremik/link/packet.h"

// Every exchange with the register is one command: ping, command packet with
// model probing, data packets in the command's direction, end packets.  All
// leave their result in JobStatus (status byte = its low byte).

// Ping and command, offering model codes until the register accepts one.
uint8_t ConnectRegister(Packet& cmd);
// ConnectRegister with a second pass from the first row after error 48;
// refusals (NAK, 66) become 205; a read arms the ping before its data.
uint8_t StartCommand(Packet& cmd);
// Closing handshake of a command, then a 200 ms pause.
void EndCommand(const Packet& cmd, uint8_t code);
// One command that brings exactly one data packet into buf (receive bound
// max); an end packet in its place closes the exchange and gives 207.
bool RequestBlock(Packet& cmd, Packet& buf, uint16_t max);
// A reply with fewer data bytes than its reader takes: JobStatus 213, true.
bool ReplyShorterThan(const Packet& reply, int size);
