/*
 * Sets a descriptor's speed and frame format through the Linux termios2 ioctls, which accept any
 * baud rate as a number. It reads the current settings, checks the codes, makes the line raw and
 * writes everything back at once; 0 on success, -1 otherwise.
 */
#include "termios2.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

int ApplyLineSettingsTermios2(int fd, uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits)
{
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return -1;

    tcflag_t size = 0;
    switch (dataBits) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return -1;
    }
    // One and a half stop bits exist only with five data bits (the UART's CSTOPB).
    bool twoStop = false;
    switch (stopBits) {
    case 0:
        break;
    case 1:
        if (dataBits != 5) return -1;
        twoStop = true;
        break;
    case 2:
        // Two stop bits with five data bits would come out as one and a half, so they are refused.
        if (dataBits == 5) return -1;
        twoStop = true;
        break;
    default:
        return -1;
    }
    if (baud == 0) return -1;

    // Raw 8-bit line: no echo, no signals, no translation, no software flow control.
    tio.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    // BOTHER in both speed fields makes the kernel use c_ispeed and c_ospeed as given, for example
    // 250000.
    tio.c_cflag |= size | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    if (twoStop) tio.c_cflag |= CSTOPB;
    switch (parity) {
    case 0:
        break;
    case 1:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        tio.c_cflag |= PARENB;
        break;
    case 3:
        // CMSPAR fixes the parity bit: with PARODD it is always 1 (mark), without it always 0
        // (space).
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 4:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        return -1;
    }
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    // Reads return at once with what has arrived, 0 bytes when nothing has.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (ioctl(fd, TCSETS2, &tio) != 0) return -1;
    return 0;
}
