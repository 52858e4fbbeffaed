#pragma once
#include "flashrun.h"
#include "hexfile.h"
#include "serialport.h"

#include <functional>
#include <string>
#include <vector>

// The members of "Flashtool C165" that its controls show.
struct C165Members {
    std::string portText;               // port combo (1001), "COM%d"
    std::string firmwareFile;           // file edit (1004)
    std::string status;                 // status edit (1011)
    int fastMode = 1;                   // "Fast Flash Mode" (2052): 1 block mode, 0 word mode
    int progress = 0;                   // progress bar (1000), 0 to 100
    FlashLamp lamp = FlashLamp::Silver; // status picture (1013)
};

// What the engine needs of its dialog.
using C165View = FlashView<C165Members>;

// The engine of "Flashtool C165": loads firmware from an Intel HEX file into a C165
// board through the controller's bootstrap loader, on the user-interface thread. Every
// wait takes one window event per pass, which is how "Abort" reaches a run.
//
// The run: synchronisation (a zero byte every 500 ms until the controller answers its
// identification byte), pre-loader and loader, erase of every sector the image uses,
// then the image in 256-byte blocks (fast mode) or word by word, and the end byte.
class C165FlashTool {
public:
    explicit C165FlashTool(C165View& view);

    // How a run opens its port; the default opens COMn at 57600 baud, 8 data bits, no
    // parity, one stop bit. Tests hand in a line of their own.
    using PortOpener = std::function<bool(unsigned port, ComHandle* handle)>;
    void setPortOpener(PortOpener opener) { m_open = std::move(opener); }

    // Probes COM1 to COM32, shows the stored file and port, "Fast Flash Mode" on.
    void OnInitDialog();
    // The ports the probe found (the port combo's list).
    const std::vector<int>& ports() const { return m_ports; }
    // Asks for the firmware file; the choice is stored at once.
    void OnSelectFile();
    // The "Flash" button: one whole run.
    void OnFlash();
    // The Exit button: stores file and port; during a run it asks the run to stop and
    // the dialog stays (false); otherwise writes COM.CFG and the dialog ends (true).
    bool OnOK();
    // The close box (and Escape): refused with a message while a run is in progress.
    bool OnClose();
    // The run's timer: ticks on.
    void OnTimer();

    C165Members& members() { return m_members; }
    // The identified controller, "Infineon C165 20MHz" or "Infineon C165 25MHz".
    const std::string& controllerName() const { return m_controller; }

private:
    enum class Outcome { Pending, Ok, Failed };

    void run(const HexImage& image);
    Outcome synchronise();
    bool sendLoaders();
    bool eraseSectors();
    bool programBlocks();
    bool programWords(const HexImage& image);
    void finish(bool ok);
    void restore();

    void show();
    void setStatus(const std::string& text);
    // The status with the controller's name in front ("%s - ...").
    void setNamedStatus(const std::string& text);
    // A failed step: the status line, then the message box.
    void fail(const std::string& status, const std::string& message);
    void timedWait(int ms);
    void waitForTimer();
    std::optional<uint8_t> readAnswer();
    bool send(const std::vector<uint8_t>& bytes);

    C165View& m_view;
    C165Members m_members;
    PortOpener m_open;
    FlashTimer m_timer;
    std::vector<int> m_ports;
    std::string m_controller;
};
