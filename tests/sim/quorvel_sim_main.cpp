// Runs a simulated controller board on a pseudo-terminal and links it as COMn in the
// ports folder, so the program finds it like a real port.
// The board answers identification, serial number and counter, keeps its parameter
// registers, echoes driver-line requests, answers the sensor and analogue polls, and
// takes a new serial number ("F1") and the card counter clear ("FD"). A
// release text of an earlier controller (second character '3' or below) makes it an
// earlier board: one register block, in nibble groups to an addressed "FB", and "F4".
// With --c165 it is a C165 board in its bootstrap mode instead, for Flashtool C165.
// --card-channel and --card-mailing give it the parameter commands of the card-labeling
// machine's card channel or of the card-mailing machine's controller.
//   quorvel-sim [--port N] [--release TEXT] [--address A] [--fault NAME] [--card IDENTITY]
//               [--extended VALUE] [--chip [--stations N] [--feeder-stock N] [--pcsc-state FILE]]
//               [--c165 20|25] [--card-side]
//               [--paper-side ombrax|lanvik-win|lanvik-dos] [--card-channel | --card-mailing]
//   quorvel-sim --port N --commandline   replies in two chunks, for the RS232 command line
//   quorvel-sim --sniffer A B            a host and a board talking, seen on COMA and COMB
//   quorvel-sim --mailing-line A B       a card-mailing line: card station on COMA, paper side on COMB
//   quorvel-sim --port N --asks-host [--every MS]
//                                        a machine asking its host for print data, for the
//                                        RS232 server emulation
#include "c165sim.h"
#include "cardchannelboard.h"
#include "carddevice.h"
#include "chipstation.h"
#include "commandlineboard.h"
#include "fakepcsc.h"
#include "framing.h"
#include "mailingline.h"
#include "mailinglinebatch.h"
#include "motorboard.h"
#include "parameterboard.h"
#include "sensorboard.h"
#include "serialport.h"
#include "servermachine.h"
#include "serviceboard.h"
#include "simboard.h"
#include "snifferline.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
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

// A request as a line of text: bytes outside printable ASCII as \xNN (the serial number's
// byte form carries raw bytes).
std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Prints what came since the last look as one line, unprintable bytes as <HH>.
void showNew(const char* what, const std::vector<uint8_t>& bytes, size_t& shown)
{
    if (shown >= bytes.size()) return;
    std::string line;
    for (; shown < bytes.size(); ++shown) {
        const uint8_t b = bytes[shown];
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", b);
        line += (b >= 0x20 && b < 0x7F) ? std::string(1, static_cast<char>(b)) : std::string(hex);
    }
    std::printf("%s %s\n", what, line.c_str());
}

// The sniffer's two ports: a host asks a board, the taps carry both directions.
int runSnifferLine(const std::string& folder, unsigned portA, unsigned portB, const std::string& release,
                   const std::string& fault)
{
    if (portA == 0 || portB == 0 || portA == portB) {
        std::fprintf(stderr, "quorvel-sim: --sniffer needs two different port numbers\n");
        return 2;
    }
    SnifferLine line;
    if (!release.empty()) line.device().setReleaseText(release);
    line.device().setFault(faultByName(fault));
    if (!line.start(folder, portA, portB)) {
        std::fprintf(stderr, "quorvel-sim: cannot create the pseudo-terminals or the links in %s\n",
                     folder.c_str());
        return 1;
    }
    std::printf("Host and board talking; host -> COM%u, board -> COM%u in %s. Ctrl+C ends it.\n", portA,
                portB, folder.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    line.talk({SimBoard::nulReply("FF"), SimBoard::nulReply("F9")}, 1000);
    size_t hostShown = 0, deviceShown = 0;
    while (!stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        showNew("host  ->", line.hostSent(), hostShown);
        showNew("board <-", line.deviceSent(), deviceShown);
        std::fflush(stdout);
    }
    line.stop();
    return 0;
}

// The card-mailing line for a whole batch: the card station (resets, feeds, tracks, finish)
// and the Ombrax paper side (resets, sheets, placements), each on a port of its own.
int runMailingLine(const std::string& folder, unsigned cardPort, unsigned paperPort, int stock,
                   const std::string& fault)
{
    if (cardPort == 0 || paperPort == 0 || cardPort == paperPort) {
        std::fprintf(stderr, "quorvel-sim: --mailing-line needs two different port numbers\n");
        return 2;
    }
    SimBoard cardBoard;
    SimBoard paperBoard;
    CardSideSim cardReset(cardBoard);
    PaperSideSim paperReset(paperBoard, PaperSideSim::Firmware::Ombrax);
    LineCardSideSim cardSide(cardBoard);
    LinePaperSideSim paperSide(paperBoard);
    if (stock >= 0) cardSide.setFeederStock(stock);
    cardBoard.setFault(faultByName(fault));
    if (!cardBoard.start(folder, cardPort) || !paperBoard.start(folder, paperPort)) {
        std::fprintf(stderr, "quorvel-sim: cannot create the pseudo-terminals or the links in %s\n",
                     folder.c_str());
        return 1;
    }
    std::printf("Card-mailing line: card station on COM%u, paper side on COM%u in %s. Ctrl+C ends it.\n",
                cardPort, paperPort, folder.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    size_t cardShown = 0, paperShown = 0;
    while (!stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        showNew("card  <-", cardBoard.received(), cardShown);
        showNew("paper <-", paperBoard.received(), paperShown);
        std::fflush(stdout);
    }
    cardBoard.stop();
    paperBoard.stop();
    return 0;
}

// A machine that asks its host for print data: a request every everyMs, each waiting for
// its answer (or the next request's turn), answers shown as they come.
int runServerMachine(const std::string& folder, unsigned port, int everyMs)
{
    SimBoard board;
    ServerMachine machine(board);
    if (!board.start(folder, port)) {
        std::fprintf(stderr, "quorvel-sim: cannot create the pseudo-terminal or the link in %s\n",
                     folder.c_str());
        return 1;
    }
    std::printf("Machine asking its host on %s, linked as %s/COM%u. Ctrl+C ends it.\n",
                board.slavePath().c_str(), folder.c_str(), port);
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    for (int n = 1; !stopRequested; ++n) {
        const std::string data = "Order " + std::to_string(n);
        std::printf("request: %s\n", data.c_str());
        std::fflush(stdout);
        const std::string answer = machine.ask(data, everyMs);
        std::printf("answer:  %s\n", answer.empty() ? "(none)" : answer.c_str());
        std::fflush(stdout);
        for (int waited = 0; waited < everyMs && !stopRequested; waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    board.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned port = 1;
    std::string release;
    int address = -1;
    std::string fault;
    std::string card;
    int extended = -1;
    bool chip = false;
    int chipStations = 1;
    int feederStock = -1;
    std::string pcscState;
    bool commandLine = false;
    bool asksHost = false;
    int everyMs = 2000;
    unsigned snifferA = 0, snifferB = 0;
    unsigned lineCard = 0, linePaper = 0;
    int stock = -1;
    int c165Clock = 0;
    bool cardSide = false;
    std::string paperSide;
    bool cardChannel = false, cardMailing = false;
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
        else if (a == "--extended")
            extended = std::atoi(next().c_str());
        else if (a == "--chip")
            chip = true;
        else if (a == "--stations")
            chipStations = std::atoi(next().c_str());
        else if (a == "--feeder-stock")
            feederStock = std::atoi(next().c_str());
        else if (a == "--pcsc-state")
            pcscState = next();
        else if (a == "--commandline")
            commandLine = true;
        else if (a == "--asks-host")
            asksHost = true;
        else if (a == "--every")
            everyMs = std::max(100, std::atoi(next().c_str()));
        else if (a == "--c165")
            c165Clock = std::atoi(next().c_str());
        else if (a == "--card-side")
            cardSide = true;
        else if (a == "--paper-side")
            paperSide = next();
        else if (a == "--stock")
            stock = std::atoi(next().c_str());
        else if (a == "--mailing-line") {
            lineCard = static_cast<unsigned>(std::atoi(next().c_str()));
            linePaper = static_cast<unsigned>(std::atoi(next().c_str()));
        } else if (a == "--card-channel")
            cardChannel = true;
        else if (a == "--card-mailing")
            cardMailing = true;
        else if (a == "--sniffer") {
            snifferA = static_cast<unsigned>(std::atoi(next().c_str()));
            snifferB = static_cast<unsigned>(std::atoi(next().c_str()));
        } else {
            std::printf("usage: quorvel-sim [--port N] [--release TEXT] [--address A] "
                        "[--fault silent|repeat|refuse|truncated|chunked|endless|garbage] [--card IDENTITY] "
                        "[--extended VALUE] [--chip [--stations N] [--feeder-stock N] [--pcsc-state FILE]]\n"
                        "                   [--c165 20|25]\n"
                        "                   [--card-side] [--paper-side ombrax|lanvik-win|lanvik-dos]\n"
                        "                   [--card-channel | --card-mailing]\n"
                        "       quorvel-sim [--port N] --commandline [--release TEXT]\n"
                        "       quorvel-sim --sniffer A B [--release TEXT] [--fault NAME]\n"
                        "       quorvel-sim --mailing-line A B [--stock CARDS] [--fault NAME]\n"
                        "       quorvel-sim [--port N] --asks-host [--every MS]\n"
                        "  --card makes it a card device that answers \"69\" with IDENTITY\n"
                        "  --extended sets the value an earlier affixer reports to \"F4\"\n"
                        "  --chip makes it a chip station (--release sets its identity); --pcsc-state FILE\n"
                        "    puts its card into the reader of the fake PC/SC library that reads FILE;\n"
                        "    --stations N (1 to 9) makes it a module of N stations for the card runs, each\n"
                        "    station's card in its own reader, --feeder-stock N puts N cards in the feeder\n"
                        "    (default 100)\n"
                        "  --commandline answers \"FF\" and echoes CR LF requests, each reply in two\n"
                        "    chunks 40 ms apart\n"
                        "  --sniffer A B lets a host ask a board \"FF\" and \"F9\" every second; what the\n"
                        "    host sends arrives on COMA, what the board answers on COMB\n"
                        "  --asks-host makes it a machine that sends its host a print-data request every\n"
                        "    MS milliseconds (2000) and shows the identifier or NAK it gets\n"
                        "  --c165 makes it a C165 board (20 or 25 MHz) waiting in its bootstrap loader\n"
                        "  --card-side and --paper-side make it a side of the card-mailing line\n"
                        "  --mailing-line A B is the whole card-mailing line for a batch: the card station\n"
                        "    on COMA (CARDS in its feeder; --fault spoils it), the paper side on COMB\n"

                        "  --card-channel and --card-mailing give it the parameter commands of the card\n"
                        "    channel of the card-labeling machine or of the card-mailing machine\n");
            return a == "--help" ? 0 : 2;
        }
    }
    const std::string folder = PortsFolder();
    if (snifferA != 0 || snifferB != 0) return runSnifferLine(folder, snifferA, snifferB, release, fault);
    if (lineCard != 0 || linePaper != 0) return runMailingLine(folder, lineCard, linePaper, stock, fault);
    if (asksHost) return runServerMachine(folder, port, everyMs);
    SimBoard board;
    // Later handlers win: the parameter registers answer the page requests.
    MotorBoard motor(board);
    SensorBoardSim sensors(board);
    ParameterBoard parameters(board);
    ServiceBoard service(board);
    service.alsoClears([&parameters] { parameters.setCounter(0); });
    if (!card.empty()) InstallCardDeviceHandlers(board, card);
    // A side of the line and a chip station take a leading '3' as the start of "35" or
    // "38", not as the echo test.
    if (cardSide || !paperSide.empty() || chip) board.setControlBytes("");
    std::unique_ptr<CardSideSim> cardStation;
    if (cardSide) cardStation = std::make_unique<CardSideSim>(board);
    std::unique_ptr<PaperSideSim> paper;
    if (!paperSide.empty()) {
        const auto firmware = paperSide == "lanvik-win"   ? PaperSideSim::Firmware::LanvikWin
                              : paperSide == "lanvik-dos" ? PaperSideSim::Firmware::LanvikDos
                                                          : PaperSideSim::Firmware::Ombrax;
        paper = std::make_unique<PaperSideSim>(board, firmware);
    }
    // A fixed seed: the untouched flash reads the same in every session.
    SimC165 c165(165, c165Clock == 25 ? 0xD5 : 0xB5);
    if (c165Clock != 0) AttachC165(board, c165);
    std::unique_ptr<ChipStationSim> station;
    std::mutex readersMutex;
    std::map<int, std::vector<uint8_t>> contacted;
    if (chip) {
        station = std::make_unique<ChipStationSim>(&board);
        if (!release.empty()) station->setReleaseText(release);
        station->setStations(chipStations);
        if (feederStock >= 0) station->setFeederStock(feederStock);
        if (!pcscState.empty()) {
            // One reader per station; a contacted card sits in its station's reader.
            auto write = [&] {
                std::vector<std::string> readers;
                std::vector<FakePcscCard> cards;
                for (int s = 0; s < std::clamp(chipStations, 1, 9); ++s)
                    readers.push_back(SimulatedReaderName(s));
                for (const auto& [s, atr] : contacted)
                    cards.push_back(FakePcscCard{SimulatedReaderName(s), atr});
                WriteFakePcscState(pcscState, readers, cards);
            };
            write();
            station->onCardContact = [&, write](int s, bool in, const std::vector<uint8_t>& atr) {
                std::lock_guard<std::mutex> lock(readersMutex);
                if (in)
                    contacted[s] = atr;
                else
                    contacted.erase(s);
                write();
            };
        }
    }
    if (!release.empty()) board.setReleaseText(release);
    // An earlier controller's board, and the traverse transport's own register forms.
    if (!release.empty() && !IsV3Release(release)) parameters.setEarlier(true);
    if (release.find("Traversetransport") != std::string::npos)
        parameters.setHighByteFirst({0xE0, 0xE1, 0xE7, 0xE8});
    if (extended >= 0) parameters.setExtendedValue(static_cast<uint16_t>(extended));
    // Installed last, so that its own block, reads and sets win.
    std::unique_ptr<CardChannelBoard> channel;
    if (cardChannel || cardMailing)
        channel =
            std::make_unique<CardChannelBoard>(board, cardChannel ? CardChannelBoard::Machine::CardChannel
                                                                  : CardChannelBoard::Machine::CardMailing);
    std::unique_ptr<CommandLineBoard> commandLineBoard;
    if (commandLine)
        commandLineBoard = release.empty() ? std::make_unique<CommandLineBoard>(board)
                                           : std::make_unique<CommandLineBoard>(board, release);
    board.setOwnAddress(address);
    board.setFault(faultByName(fault));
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
            std::printf("request: %s\n", printable(texts[shown]).c_str());
        for (const auto& e : c165.takeEvents())
            std::printf("C165: %s\n", e.c_str());
        std::fflush(stdout);
    }
    board.stop();
    return 0;
}
