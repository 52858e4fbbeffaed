#pragma once
#include <cstdint>

// termios2 lets Linux set any baud rate; its header cannot share a translation unit
// with <termios.h>, hence this small C-style seam.
// Returns 0 on success, -1 when the settings cannot be applied.
int ApplyLineSettingsTermios2(int fd, uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits);
