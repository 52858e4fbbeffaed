#pragma once
#include "chipstation.h"
#include "chiptest.h"
#include "fakelocalclock.h"
#include "fakeport.h"
#include "pcsctesting.h"
#include "tempworkdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A chip station on a fake port with the main line's handle, all on a fake clock, in a
// fresh working directory with a fixed local time; the fake PC/SC library has the
// station's reader, and a card contacted at the station goes into it.
struct ChipLine {
    TempWorkDir dir;
    ScopedLocalClock local;
    ScopedFakeClock clock;
    FakePcscScope pcsc;
    RecordingPrompt prompt;
    std::shared_ptr<FakePort> port = std::make_shared<FakePort>(clock.clock);
    ChipStationSim station{nullptr};
    std::vector<bool> lamps;

    ChipLine()
    {
        g_ReplyTimeout = 1.0;
        g_ComHandle = port;
        station.connectTo(*port);
        FakePcsc_AddReader(SimulatedReaderName(0).c_str());
        station.onCardContact = [](int s, bool in, const std::vector<uint8_t>& atr) {
            if (in)
                FakePcscScope::insert(SimulatedReaderName(s), atr);
            else
                FakePcsc_RemoveCard(SimulatedReaderName(s).c_str());
        };
    }
    ~ChipLine() { g_ComHandle.reset(); }

    // An engine on this line that records its lamp.
    void attach(ChipTest& test)
    {
        test.onLamp = [this](bool working) { lamps.push_back(working); };
    }

    std::string wire() const { return port->writtenText(); }
    // The trace's lines without their time.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        std::istringstream in(FileText("20240305 Encoder.dbg"));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line.size() > 13 ? line.substr(13) : line);
        }
        return lines;
    }
};

// The runs ask "Continue ?" in a Yes/No message box with the exclamation icon under the
// program's caption, not in the confirmation dialog of the other station tests.
inline void ExpectContinueBoxes(const RecordingPrompt& prompt)
{
    for (const auto& shown : prompt.shown) {
        if (shown.text != "Continue ?") continue;
        EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
        EXPECT_EQ(shown.buttons, MsgButtons::YesNo);
        EXPECT_EQ(shown.caption, "Quorvel");
    }
}
