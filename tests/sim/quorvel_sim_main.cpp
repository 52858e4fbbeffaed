// Runs a simulated controller board on a pseudo-terminal and links it as COMn in the
// ports folder, so the program finds it like a real port.
// The board answers identification, serial number and counter, keeps its parameter
// registers, echoes driver-line requests and answers the sensor and analogue polls.
// With --c165 it is a C165 board in its bootstrap mode instead, for Flashtool C165.
//   quorvel-sim [--port N] [--release TEXT] [--address A] [--fault NAME] [--card IDENTITY]
//               [--c165 20|25]
#include "c165sim.h"
#include "carddevice.h"
#include "motorboard.h"
#include "parameterboard.h"
#include "sensorboard.h"
#include "serialport.h"
#include "simboard.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int)
{
    stopRequested = 1;
}

SimBoard::Fault faultByName(const std::string& n)
{
    if (n == "silent") return SimBoard::Fault::Silent;
    if (n == "repeat") return SimBoard::Fault::RepeatOnce;
    if (n == "refuse") return SimBoard::Fault::Refuse;
    if (n == "truncated") return SimBoard::Fault::Truncated;
    if (n == "chunked") return SimBoard::Fault::Chunked;
    if (n == "endless") return SimBoard::Fault::Endless;
    if (n == "garbage") return SimBoard::Fault::Garbage;
    return SimBoard::Fault::None;
}
} // namespace

int main(int argc, char** argv)
{
    unsigned port = 1;
    std::string release;
    int address = -1;
    std::string fault;
    std::string card;
    int c165Clock = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--port")
            port = static_cast<unsigned>(std::atoi(next().c_str()));
        else if (a == "--release")
            release = next();
        else if (a == "--address")
            address = std::atoi(next().c_str());
        else if (a == "--fault")
            fault = next();
        else if (a == "--card")
            card = next();
        else if (a == "--c165")
            c165Clock = std::atoi(next().c_str());
        else {
            std::printf("usage: quorvel-sim [--port N] [--release TEXT] [--address A] "
                        "[--fault silent|repeat|refuse|truncated|chunked|endless|garbage] [--card IDENTITY] "
                        "[--c165 20|25]\n"
                        "  --card makes it a card device that answers \"69\" with IDENTITY\n"
                        "  --c165 makes it a C165 board (20 or 25 MHz) waiting in its bootstrap loader\n");
            return a == "--help" ? 0 : 2;
        }
    }
    SimBoard board;
    // Later handlers win: the parameter registers answer the page requests.
    MotorBoard motor(board);
    SensorBoardSim sensors(board);
    ParameterBoard parameters(board);
    if (!card.empty()) InstallCardDeviceHandlers(board, card);
    // A fixed seed: the untouched flash reads the same in every session.
    SimC165 c165(165, c165Clock == 25 ? 0xD5 : 0xB5);
    if (c165Clock != 0) AttachC165(board, c165);
    if (!release.empty()) board.setReleaseText(release);
    board.setOwnAddress(address);
    board.setFault(faultByName(fault));
    const std::string folder = PortsFolder();
    if (!board.start(folder, port)) {
        std::fprintf(stderr, "quorvel-sim: cannot create the pseudo-terminal or the link in %s\n",
                     folder.c_str());
        return 1;
    }
    std::printf("Simulated board on %s, linked as %s/COM%u. Ctrl+C ends it.\n", board.slavePath().c_str(),
                folder.c_str(), port);
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    size_t shown = 0;
    while (!stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto texts = board.requestTexts();
        for (; shown < texts.size(); ++shown)
            std::printf("request: %s\n", texts[shown].c_str());
        for (const auto& e : c165.takeEvents())
            std::printf("C165: %s\n", e.c_str());
        std::fflush(stdout);
    }
    board.stop();
    return 0;
}
