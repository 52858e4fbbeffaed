/*
 * Drives one motor-check dialog over g_ComHandle. startUp resets the line arrays, asks the board
 * for its identity, names the lines through the profile's key table and builds the title and start
 * pictures; toggle switches one line and updates its row before the echo is awaited; the board
 * tests read the analog sensor, switch the additional-port test mode and run a one-byte echo. Each
 * request runs under RunningFlag on m_running, so a second command during a reply wait is refused
 * by beginRequest and sends nothing.
 */
#include "motorcheck.h"

#include "framing.h"
#include "moduletypes.h"
#include "seriallink.h"
#include "uiseams.h"

#include <cstdio>

uint8_t g_AddComTestActive = 0;

// Only slots 0 to 5, 7, 8, 10, 12 and 14 are written; the others keep their values.
void WriteMotorCheckColors()
{
    // 0x00BBGGRR values.
    g_ColorTable[0] = 0xFFFFFF;  // white
    g_ColorTable[1] = 0x000000;  // black
    g_ColorTable[2] = 0x00FFFF;  // yellow
    g_ColorTable[3] = 0x0000FF;  // red
    g_ColorTable[4] = 0xFF0000;  // blue
    g_ColorTable[5] = 0x00FF00;  // green
    g_ColorTable[7] = 0xFF00FF;  // magenta
    g_ColorTable[8] = 0xE6E6E6;  // light grey
    g_ColorTable[10] = 0xC8FFC8; // pale green
    g_ColorTable[12] = 0xC8C8FF; // pale red
    g_ColorTable[14] = 0xC8FFFF; // pale yellow
}

std::vector<const MotorCheckProfile*> AllMotorProfiles()
{
    return {&Gen1MotorProfile(), &OmbrelMotorProfile(), &OmbrixMotorProfile(), &V3MotorProfile()};
}

namespace {

constexpr size_t kTitleLength = 255;
// The title shows the identity from its 22nd character on: the module description
// after the version and the date.
constexpr size_t kTitleIdentityOffset = 21;

// Sets the flag for the scope's lifetime and clears it on every return path, the early failure
// returns included.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
};

bool writeText(const std::string& text, Framing framing)
{
    const auto bytes = FrameRequest(text, framing);
    return WritePlain(g_ComHandle, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void reportWriteFailure()
{
    ShowMessage("Cannot write to COM", MsgIcon::Exclamation);
}

} // namespace

MotorCheck::MotorCheck(const MotorCheckProfile& profile) : m_profile(profile)
{
    m_rows.resize(m_profile.buttons.size());
    for (size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r].label = row(r).defaultLabel;
    m_title = m_profile.caption;
}

std::optional<size_t> MotorCheck::rowOfButton(uint16_t buttonId) const
{
    for (size_t r = 0; r < m_profile.buttons.size(); ++r)
        if (m_profile.buttons[r].buttonId == buttonId) return r;
    return std::nullopt;
}

// Empty for a row out of range or without a partner; otherwise the row that holds the partner's
// button id.
std::optional<size_t> MotorCheck::partnerRow(size_t r) const
{
    if (r >= m_profile.buttons.size() || row(r).partnerId == 0) return std::nullopt;
    return rowOfButton(row(r).partnerId);
}

bool MotorCheck::beginRequest()
{
    if (!m_running) return true;
    ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
    return false;
}

std::string MotorCheck::modulePrefix() const
{
    if (!g_BusMode) return std::string();
    // BusAddressPrefix gets true as its first argument only when the profile does not force the AD
    // form and g_BusPrefixAC is set.
    return BusAddressPrefix(!m_profile.prefixAlwaysAD && g_BusPrefixAC != 0, g_BusAddress);
}

void MotorCheck::startUp()
{
    // Clears the first clearedEntries states, at most 64; in-use flags are cleared only for
    // profiles with lamp pictures.
    for (int i = 0; i < m_profile.clearedEntries && i < kMotorLineEntries; ++i) {
        g_MotorLineState[i] = 0;
        if (m_profile.lampPictures) g_MotorLineUsed[i] = 0;
    }
    // A negative firstStartOn, or one above lastStartOn, marks no line; otherwise each index in
    // the range starts on and in use.
    for (int i = m_profile.firstStartOn; i >= 0 && i <= m_profile.lastStartOn && i < kMotorLineEntries; ++i)
        g_MotorLineState[i] = g_MotorLineUsed[i] = 1;
    // Labels and enabled flags go back to their defaults first, so names from an earlier identity
    // do not survive a new start-up.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        m_rows[r].label = row(r).defaultLabel;
        m_rows[r].enabled = true;
    }
    if (m_profile.boardTests) {
        g_AddComTestActive = 0;
        m_analogValue = 0;
        m_echoLamp = Lamp::Silver;
    }
    if (m_profile.lampPictures) WriteMotorCheckColors();

    m_identity.clear();
    if (m_profile.identify) {
        // The flag covers the identification wait, so clicks during it are refused.
        RunningFlag running(m_running);
        identify();
        applyIdentity(m_identity);
    }
    m_title = m_profile.caption;
    // With a 30-character identity the title is the caption, a space and its last 9 characters; an
    // identity of 21 characters or fewer leaves the caption alone.
    if (m_identity.size() > kTitleIdentityOffset) m_title += " " + m_identity.substr(kTitleIdentityOffset);
    if (m_title.size() > kTitleLength) m_title.resize(kTitleLength);

    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto& b = row(r);
        const bool on = g_MotorLineState[b.stateIndex] != 0;
        m_rows[r].text = DriverLineText(b.kind, on);
        m_rows[r].picture = m_profile.lampPictures
                                ? DriverLineStartLamp(b.kind, on, g_MotorLineUsed[b.stateIndex] != 0)
                                : Lamp::None;
    }
}

void MotorCheck::identify()
{
    // The identity of this exchange only: a failed or cut-off reply leaves it empty, so
    // nothing of an earlier reply reaches the labels or the title.
    const auto request = FrameRequest(modulePrefix() + ReqIdentify.text, FRAMING_NUL);
    const uint32_t length = static_cast<uint32_t>(request.size());
    if (!WriteCommand(g_ComHandle, request.data(), &length)) {
        reportWriteFailure();
        return;
    }
    uint32_t count = 0;
    if (!ReadReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, &count) || count == 0) {
        ShowMessage("Cannot read from COM", MsgIcon::Exclamation);
        return;
    }
    // Copies from the third reply byte up to the count, the buffer size or the first zero byte; a
    // count of 10 gives at most 8 characters.
    for (uint32_t i = 2; i < count && i < kReplyBufferSize && g_ReplyBuffer[i] != 0; ++i)
        m_identity.push_back(static_cast<char>(g_ReplyBuffer[i]));
}

void MotorCheck::applyIdentity(const std::string& releaseText)
{
    if (!m_profile.keys) return;
    const KeyMatch match = MatchModuleKeys(*m_profile.keys, releaseText);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto& b = row(r);
        if (auto it = match.named.find(b.line); it != match.named.end()) {
            const LineName& name = it->second;
            // A ccw row takes the ccw label when the name has one, else the shared text.
            m_rows[r].label = (b.kind == LINE_CCW && name.ccw) ? name.ccw : name.text;
            g_MotorLineUsed[b.stateIndex] = 1;
        }
        // Released lines are checked after naming, so a line both named and released ends up not
        // in use but keeps its new label.
        if (match.released.count(b.line)) g_MotorLineUsed[b.stateIndex] = 0;
        if (match.disabled.count(b.line)) m_rows[r].enabled = false;
    }
}

void MotorCheck::showLine(size_t r, Lamp picture)
{
    const auto& b = row(r);
    m_rows[r].text = DriverLineText(b.kind, g_MotorLineState[b.stateIndex] != 0);
    m_rows[r].picture = m_profile.lampPictures ? picture : Lamp::None;
}

MotorCheck::Outcome MotorCheck::toggle(size_t r)
{
    if (r >= m_rows.size() || !m_rows[r].enabled) return Outcome::Refused;
    if (!beginRequest()) return Outcome::Refused;
    RunningFlag running(m_running);

    const auto& b = row(r);
    const bool on = g_MotorLineState[b.stateIndex] == 0;
    const std::string text = DriverLineRequestText(b.line, on, b.kind);
    // In bus mode the prefix goes out as its own write first; if it fails the line request is not
    // sent.
    if (g_BusMode) {
        const std::string prefix = modulePrefix();
        if (!WritePlain(g_ComHandle, prefix.data(), static_cast<uint32_t>(prefix.size()))) {
            reportWriteFailure();
            return Outcome::WriteFailed;
        }
    }
    // A request that did not go out leaves the line as it was.
    if (!writeText(text, FRAMING_NUL)) {
        reportWriteFailure();
        return Outcome::WriteFailed;
    }

    // The state changes only after both writes succeeded.
    g_MotorLineState[b.stateIndex] = on ? 1 : 0;
    showLine(r, DriverLineLamp(b.kind, on, g_MotorLineUsed[b.stateIndex] != 0));
    std::optional<size_t> partner;
    // Switching a direction off leaves its partner as it is; switching cw on while ccw is on sets
    // ccw to off with its off lamp.
    if (on && (b.kind == LINE_CW || b.kind == LINE_CCW)) {
        // One request moves the line from the other direction to this one.
        partner = partnerRow(r);
        if (partner) {
            const auto& p = row(*partner);
            g_MotorLineState[p.stateIndex] = 0;
            showLine(*partner, DriverLineLamp(p.kind, false, g_MotorLineUsed[p.stateIndex] != 0));
        }
    }
    // The dialog redraws both rows here, before ReadReply waits.
    if (onLineShown) {
        onLineShown(r);
        if (partner) onLineShown(*partner);
    }

    // The board may have switched even when its echo is missing, so the new state stays.
    g_MotorReplyLength = 0;
    const bool read = ReadReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, &g_MotorReplyLength);
    // A failed read, or a reply that EchoReply does not accept for "03", is reported in the status
    // line with the request text.
    if (!read || !EchoReply(g_ReplyBuffer, g_MotorReplyLength, "03")) {
        SetStatusText("No echo to request " + text);
        return Outcome::NoReply;
    }
    ClearStatusText();
    return Outcome::Done;
}

MotorCheck::Outcome MotorCheck::readAnalogSensor()
{
    if (!m_profile.boardTests || !beginRequest()) return Outcome::Refused;
    RunningFlag running(m_running);
    if (!writeText("F00", FRAMING_NUL)) {
        reportWriteFailure();
        return Outcome::WriteFailed;
    }
    // Asks for exactly four bytes; the value is the third byte, 0 to 255.
    g_MotorReplyLength = 4;
    const bool read = ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_MotorReplyLength);
    // Only a complete reply to this request gives a value; the field keeps its value
    // otherwise.
    if (read && g_MotorReplyLength == 4 && g_ReplyBuffer[0] == 'F' && g_ReplyBuffer[1] == '0') {
        m_analogValue = g_ReplyBuffer[2];
        return Outcome::Done;
    }
    ShowMessage("No reply", MsgIcon::Exclamation);
    return Outcome::NoReply;
}

MotorCheck::Outcome MotorCheck::toggleAddComTest()
{
    if (!m_profile.boardTests || !beginRequest()) return Outcome::Refused;
    RunningFlag running(m_running);
    const bool active = g_AddComTestActive != 0;
    // "220" ends the test mode when it is on, "221" starts it; the flag flips only after the write
    // succeeded.
    if (!writeText(active ? "220" : "221", FRAMING_NUL)) {
        reportWriteFailure();
        return Outcome::WriteFailed;
    }
    g_AddComTestActive = active ? 0 : 1;
    m_echoLamp = Lamp::Silver;
    return Outcome::Done;
}

MotorCheck::Outcome MotorCheck::runEchoTest()
{
    if (!m_profile.boardTests || !g_AddComTestActive || !beginRequest()) return Outcome::Refused;
    RunningFlag running(m_running);
    // The second flag lets the dialog keep send/receive disabled while the echo test waits.
    RunningFlag echoRunning(m_echoRunning);
    m_echoLamp = Lamp::Silver;
    if (onTestShown) onTestShown();

    // The port is purged and given 100 ms before the byte is sent, and another 100 ms before the
    // read.
    PurgeComPort(g_ComHandle);
    DelayMs(100);
    const uint8_t echo = '3';
    if (!WritePlain(g_ComHandle, &echo, 1)) {
        reportWriteFailure();
        m_echoLamp = Lamp::Red;
        return Outcome::WriteFailed;
    }
    DelayMs(100);
    g_MotorReplyLength = 1;
    if (ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_MotorReplyLength) && g_MotorReplyLength == 1) {
        if (g_ReplyBuffer[0] == echo) {
            m_echoLamp = Lamp::Green;
            return Outcome::Done;
        }
        char text[64];
        // Going through int8_t shows a byte above 127 as negative: 200 becomes -56.
        std::snprintf(text, sizeof text, "Wrong byte received: %d",
                      static_cast<int>(static_cast<int8_t>(g_ReplyBuffer[0])));
        ShowMessage(text, MsgIcon::Exclamation);
    } else {
        ShowMessage("No data received", MsgIcon::Exclamation);
    }
    // A wrong byte and a missing reply both end with the red lamp.
    m_echoLamp = Lamp::Red;
    return Outcome::NoReply;
}
