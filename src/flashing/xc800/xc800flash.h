#pragma once
#include "flashrun.h"
#include "serialport.h"
#include "xc800image.h"

#include <functional>
#include <string>
#include <vector>

// The members of "Flashtool XC800" that its controls show.
struct XC800Members {
    std::string portText;               // port combo (1938), "COM%d"
    std::string firmwareFile;           // file edit (1939)
    std::string status;                 // status edit (1940)
    std::string baudText;               // baud combo (2092)
    int linSupport = 0;                 // "Fast-LIN support" (2052): 1 = LIN break synchronisation
    int progress = 0;                   // progress bar (1941), 0 to 100
    FlashLamp lamp = FlashLamp::Silver; // status picture (1944)
};

// The baud combo's items.
extern const char* const kXC800BaudRates[16];
// The number a baud text begins with (0 when it begins with none or is too large).
uint32_t XC800BaudFromText(const std::string& text);

// What the engine needs of its dialog.
using XC800View = FlashView<XC800Members>;

// The engine of "Flashtool XC800": loads an Intel HEX file into the flash of an XC886 or
// XC888 (or an XC866-4FFx that does not report its type) through the controller's ROM
// bootstrap loader, on the user-interface thread. Every wait takes one window event per
// pass, which is how "Abort" reaches a run; the breaks and the short pauses of the LIN
// synchronisation block. Answer windows and pauses start when the frame before them has
// left the line, so that a slow line does not eat them.
//
// The run: synchronisation (0x80, or the LIN frames between breaks, until the loader
// acknowledges), identification, erase of the sectors the image reaches, the P-Flash in
// 64-byte blocks and the area above it in 32-byte blocks, then the run header. Every frame
// is answered with one byte; anything but an acknowledge in the programming steps stops
// the run.
class XC800FlashTool {
public:
    explicit XC800FlashTool(XC800View& view);

    // How a run opens its port; the default opens COMn at the baud rate given, 8 data
    // bits, no parity, one stop bit, with long time-outs. Tests hand in a line of their own.
    using PortOpener = std::function<bool(unsigned port, uint32_t baud, ComHandle* handle)>;
    void setPortOpener(PortOpener opener) { m_open = std::move(opener); }

    // Probes COM1 to COM32, shows the stored file, port, baud rate and LIN choice.
    void OnInitDialog();
    const std::vector<int>& ports() const { return m_ports; }
    void OnSelectFile();
    // The "Flash" button: one whole run.
    void OnFlash();
    // The Exit button: stores file, port and baud rate; during a run it asks the run to
    // stop and the dialog stays (false); otherwise writes COM.CFG and the dialog ends (true).
    bool OnOK();
    // The close box (and Escape): stores the LIN choice and the baud rate; refused with a
    // message while a run is in progress.
    bool OnClose();
    // The dialog goes: the LIN choice stays in the settings.
    void OnDestroy();
    // "Fast-LIN support" clicked: stored at once.
    void OnFastLinSupport();
    // A baud rate chosen from the list: stored at once.
    void OnSelChangeBaudRate(const std::string& item);
    // The run's timer.
    void OnTimer();

    XC800Members& members() { return m_members; }
    // The identified controller's name ("XC866-4FFx" when it did not report its type).
    const std::string& chipName() const { return m_chip; }

private:
    bool loadImage(XC800Image& image);
    void run(const XC800Image& image);
    bool synchronise();
    void identify(const XC800Image& image);
    bool program(const XC800Image& image);
    bool programArea(const XC800Image& image, uint32_t from, uint32_t blocks, size_t blockSize,
                     uint32_t& done, uint32_t total);
    void restore();

    // One answer of the loader to the frame just sent; the timer is running. Strict:
    // anything but an acknowledge (or none within the timer) is said and stops the run.
    bool WaitBootstrapReply(bool strict);
    // A frame with its answer (strict), while no stop is pending.
    bool exchange(const uint8_t* bytes, size_t count, int timeoutMs = 500);
    // Writes a frame and waits until it has left the line; a failure is said and stops
    // the run.
    bool send(const uint8_t* bytes, size_t count);
    void startTimer(int ms);
    void stop(const std::string& message);

    void show();
    void setStatus(const std::string& text);

    XC800View& m_view;
    XC800Members m_members;
    PortOpener m_open;
    FlashTimer m_timer;
    std::vector<int> m_ports;
    std::string m_chip;
    bool m_identified = false;
};
