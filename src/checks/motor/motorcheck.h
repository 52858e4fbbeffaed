#pragma once
#include "lamp.h"
#include "motorprofile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// 1 while the board's additional-port test mode is on from the motor check of the
// card-mailing machine boards.
extern uint8_t g_AddComTestActive;

// Colour-table slots the motor checks write at their start (identity box: slots 0 and 1).
void WriteMotorCheckColors();

// What a line button shows.
struct LineView {
    std::string label;
    bool enabled = true;
    Lamp picture = Lamp::None;
    std::string text = "off";
};

// The behaviour of one motor-check dialog, on g_ComHandle: start-up with identification
// and naming, switching lines, and the board tests of the card-mailing machine boards.
// One request at a time: a command that arrives while a request waits for its reply
// (the waits keep the window's events running) is refused and sends nothing.
class MotorCheck {
public:
    enum class Outcome {
        Done,        // sent, and the reply came
        NoReply,     // sent, the reply did not come (or was not the expected one)
        WriteFailed, // "Cannot write to COM"; nothing changed
        Refused,     // another request is running, or the button is disabled
    };

    explicit MotorCheck(const MotorCheckProfile& profile);
    const MotorCheckProfile& profile() const { return m_profile; }

    // The start-up: line states and flags, colours, identification, naming, title,
    // start pictures.
    void startUp();

    // A click on the line button of this row.
    Outcome toggle(size_t row);

    // The board tests (profiles with boardTests).
    Outcome readAnalogSensor(); // "F00": the value from a complete reply
    Outcome toggleAddComTest(); // "221"/"220"
    Outcome runEchoTest();      // the byte '3' and its echo
    unsigned analogValue() const { return m_analogValue; }
    bool addComTestActive() const { return g_AddComTestActive != 0; }
    Lamp echoLamp() const { return m_echoLamp; }
    bool echoTestRunning() const { return m_echoRunning; }

    size_t rowCount() const { return m_rows.size(); }
    const DriverLineButton& row(size_t r) const { return m_profile.buttons[r]; }
    const LineView& view(size_t r) const { return m_rows[r]; }
    std::optional<size_t> rowOfButton(uint16_t buttonId) const;
    std::optional<size_t> partnerRow(size_t r) const;

    const std::string& identity() const { return m_identity; }
    const std::string& title() const { return m_title; }
    bool requestRunning() const { return m_running; }

    // Called when a row's picture or text changed, before the reply is awaited, so that
    // the button already shows the new state during the wait.
    std::function<void(size_t row)> onLineShown;
    // Called when the board-test controls changed (lamp, test mode), before a wait.
    std::function<void()> onTestShown;

private:
    bool beginRequest();
    std::string modulePrefix() const;
    void identify();
    // Names the lines for an identity by the module key table.
    void applyIdentity(const std::string& releaseText);
    void showLine(size_t r, Lamp picture);

    const MotorCheckProfile& m_profile;
    std::vector<LineView> m_rows;
    std::string m_identity;
    std::string m_title;
    bool m_running = false;
    unsigned m_analogValue = 0;
    Lamp m_echoLamp = Lamp::Silver;
    bool m_echoRunning = false;
};
