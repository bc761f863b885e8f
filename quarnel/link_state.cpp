/*
 * Defines the link state, the count of frames received and the frame buffer, all starting at zero.
 */
#include "quarnel/link_state.h"

LinkStateRecord LinkState;
int FramesReceived = 0;
char FrameBuffer[FrameBufferSize] = {};
