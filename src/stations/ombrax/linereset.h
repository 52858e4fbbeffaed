#pragma once
#include <string>

// The Reset buttons of the card-mailing line dialog. Each opens its side's port with the
// main line settings (the card side into g_ComHandle, the paper side into g_ComHandle2),
// purges it, sends the side's reset, reads and shows the answer and closes the port again.
enum class ResetResult {
    Done,        // the answer came and was shown
    NotOpened,   // "Cannot open com port for ENCODER" / "... for AFFIXER"
    WriteFailed, // "Cannot write to COM"
    NoReply,     // shown as the time-out status, "No reply", or "Cannot read from COM" once the line vanished
};

// The port number of a port text: the decimal number after its first three characters
// ("COM3" gives 3); 0 for "----" and anything that names no port from 1 to 100.
unsigned PortNumberOfText(const std::string& portText);

// "35" CR LF to the card station; its status line is shown as a card device's status.
ResetResult ResetCardSide(const std::string& cardPortText);
// The paper side's reset by its firmware (PaperFirmware): Ombrax "35" CR LF, the answer
// shown as a unit status; Lanvik (Win) 20 03 00, answered up to ACK and then up to ETX;
// Lanvik (DOS) "010" and its zero byte, answered up to a zero byte. The Lanvik answers
// mean nothing beyond their arrival.
ResetResult ResetPaperSide(const std::string& paperPortText, int firmware);
