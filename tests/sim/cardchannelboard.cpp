/*
 * Adds the registers and requests of a simulated card-handling machine to a SimBoard. The
 * constructor picks the set commands and start values for the machine kind. It registers a frame
 * length and a handler for each set command, and handlers for the register dump, the scan values,
 * a measurement request, the card counter and the serial number. All of them share one State
 * through a shared_ptr, so the state lives as long as any handler. The setters and queries below
 * lock the same mutex to change or read it between requests.
 */
#include "cardchannelboard.h"

#include <cstdio>
#include <mutex>

// The handlers and this object's methods run on different threads, so every field is read and
// written under mutex.
struct CardChannelBoard::State {
    mutable std::mutex mutex;
    std::map<uint8_t, uint16_t> registers;
    uint8_t foil = 87, label = 203;         // the values "FB" reports
    uint8_t nextFoil = 91, nextLabel = 210; // what a measurement finds
    uint32_t counter = 4711;
    uint32_t serial = 12345;
    // Each set command's text as received, in arrival order, including ones refused for their
    // length.
    std::vector<std::string> sets;
};

namespace {

// Two upper-case hex digits, e.g. 0xD9 gives "D9". The buffer holds the two digits and the
// terminating NUL.
std::string code(uint8_t id)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", id);
    return text;
}

enum class SetForm { Word, Digits, Digit, Decimal, BytePair };

// Frame length in bytes for each form; the request text is one shorter. E.g. a Word text is the
// two code characters plus two value bytes, and a Decimal text is the code plus five digits.
size_t lengthOf(SetForm form)
{
    switch (form) {
    case SetForm::Word:
    case SetForm::Digits:
    case SetForm::BytePair:
        return 5;
    case SetForm::Digit:
        return 4;
    case SetForm::Decimal:
        return 8;
    }
    return 0;
}

} // namespace

CardChannelBoard::CardChannelBoard(SimBoard& board, Machine machine) : m_state(std::make_shared<State>())
{
    auto s = m_state;
    std::vector<std::pair<uint8_t, SetForm>> forms;
    // Registers listed below without a set form, such as 0xE9 and 0xF1, appear in the "FC" dump
    // but cannot be set.
    if (machine == Machine::CardChannel) {
        for (uint8_t id :
             {0xD9, 0xDD, 0xDE, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF})
            forms.emplace_back(id, SetForm::Word);
        for (uint8_t id : {0xDC, 0xDF, 0xE7, 0xE8})
            forms.emplace_back(id, SetForm::Digits);
        for (uint8_t id : {0xDA, 0xDB, 0xF0, 0xF2, 0xF5, 0xF6, 0xF7, 0xF8})
            forms.emplace_back(id, SetForm::Digit);
        // Words with a zero byte and a line feed in them; speeds as the digits that set them.
        s->registers = {{0xD9, 10},     {0xDA, 1},      {0xDB, 1},    {0xDC, 0x3033}, {0xDD, 0x0A00},
                        {0xDE, 250},    {0xDF, 0x3132}, {0xE0, 130},  {0xE1, 210},    {0xE2, 110},
                        {0xE3, 300},    {0xE4, 810},    {0xE5, 220},  {0xE6, 6},      {0xE7, 0x3139},
                        {0xE8, 0x3036}, {0xE9, 999},    {0xEA, 2500}, {0xEB, 36},     {0xEC, 710},
                        {0xED, 21},     {0xEE, 205},    {0xEF, 230},  {0xF0, 1},      {0xF1, 7},
                        {0xF2, 3},      {0xF5, 1},      {0xF6, 1},    {0xF7, 2},      {0xF8, 2}};
    } else {
        for (uint8_t id : {0xDF, 0xE0, 0xE1, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF})
            forms.emplace_back(id, SetForm::Decimal);
        for (uint8_t id : {0xE2, 0xE3, 0xE4, 0xE5})
            forms.emplace_back(id, SetForm::BytePair);
        // Starting values of 100 + 11 × i, e.g. 0xE0 is 100 and 0xEF is 265. 0xE2 to 0xE5 are then
        // overwritten below.
        for (int i = 0; i < 16; ++i)
            s->registers[static_cast<uint8_t>(0xE0 + i)] = static_cast<uint16_t>(100 + 11 * i);
        s->registers[0xDF] = 3000;
        s->registers[0xE2] = 0x8182; // feeder 1, folder 2
        s->registers[0xE3] = 0x858C; // foil transport 5, card belt 12
        s->registers[0xE4] = 0x9499; // paper transport 20, card transport labeler 25
        s->registers[0xE5] = 0xF985; // high flags 1 and the four without a control, low flags 1 and 3
    }
    for (const auto& [id, form] : forms) {
        const size_t length = lengthOf(form);
        // Frames starting with this code are a fixed number of bytes long, whatever they contain.
        board.frameByLength(code(id), [length](const std::vector<uint8_t>&) { return length; });
        // Copies for the capture list, since a structured binding cannot be captured by a lambda
        // before C++20.
        const SetForm f = form;
        const uint8_t reg = id;
        board.on(code(id), [s, f, reg, length](const SimRequest& r) -> SimBoard::Reply {
            std::lock_guard lock(s->mutex);
            s->sets.push_back(r.text);
            const std::string& t = r.text;
            // A set command of the wrong length is recorded but leaves the register unchanged.
            if (t.size() + 1 != length) return std::nullopt;
            const auto byte = [&](size_t i) { return static_cast<uint8_t>(t[i]); };
            switch (f) {
            case SetForm::Word:
            case SetForm::Digits:
            case SetForm::BytePair:
                // High byte first: "DC" followed by '0' and '3' gives 0x3033, the starting value
                // of 0xDC.
                s->registers[reg] = static_cast<uint16_t>(byte(2) * 256 + byte(3));
                break;
            case SetForm::Digit:
                // Only a single decimal digit is taken; any other character leaves the register as
                // it was.
                if (t[2] >= '0' && t[2] <= '9') s->registers[reg] = static_cast<uint16_t>(t[2] - '0');
                break;
            case SetForm::Decimal:
                // All characters after the code must be digits, e.g. "E000250" sets 250; otherwise
                // the register is left as it was.
                if (t.find_first_not_of("0123456789", 2) == std::string::npos)
                    s->registers[reg] = static_cast<uint16_t>(std::stoul(t.substr(2)));
                break;
            }
            // Set commands never get a reply.
            return std::nullopt;
        });
    }
    // One handler takes the shared two-character prefix of both requests. An exact match copies
    // the prepared measurement into the values "FB" reports: 87/203 become 91/210 by default.
    const std::string foilRequest = machine == Machine::CardChannel ? "E90" : "F00";
    const std::string labelRequest = machine == Machine::CardChannel ? "E91" : "F01";
    board.on(foilRequest.substr(0, 2),
             [s, foilRequest, labelRequest](const SimRequest& r) -> SimBoard::Reply {
                 std::lock_guard lock(s->mutex);
                 if (r.text == foilRequest) s->foil = s->nextFoil;
                 if (r.text == labelRequest) s->label = s->nextLabel;
                 return std::nullopt;
             });
    board.on("FC", [s](const SimRequest& r) -> SimBoard::Reply {
        if (r.text != "FC") return std::nullopt;
        std::lock_guard lock(s->mutex);
        std::vector<uint8_t> reply{'F', 'C'};
        // In ascending id order, three bytes each: id, high byte, low byte. E.g. 0xDE at 250 gives
        // DE 00 FA. A trailing zero byte closes the reply.
        for (const auto& [id, value] : s->registers) {
            reply.push_back(id);
            reply.push_back(static_cast<uint8_t>(value >> 8));
            reply.push_back(static_cast<uint8_t>(value));
        }
        reply.push_back(0);
        return reply;
    });
    board.on("FB", [s](const SimRequest& r) -> SimBoard::Reply {
        // Each query answers only its exact two-character text; longer texts with the same prefix
        // get no reply.
        if (r.text != "FB") return std::nullopt;
        std::lock_guard lock(s->mutex);
        // The label value comes before the foil value.
        return std::vector<uint8_t>{'F', 'B', '0', s->label, s->foil, 0};
    });
    board.on("FE", [s](const SimRequest& r) -> SimBoard::Reply {
        if (r.text != "FE") return std::nullopt;
        std::lock_guard lock(s->mutex);
        char text[32];
        // Zero-padded to seven digits, so 4711 becomes "FE0004711"; the modulo keeps larger
        // counters to seven digits.
        std::snprintf(text, sizeof text, "FE%07u", s->counter % 10000000u);
        return SimBoard::nulReply(text);
    });
    board.on("F9", [s](const SimRequest& r) -> SimBoard::Reply {
        if (r.text != "F9") return std::nullopt;
        std::lock_guard lock(s->mutex);
        char text[32];
        // Five digits, so 12345 becomes "F912345".
        std::snprintf(text, sizeof text, "F9%05u", s->serial % 100000u);
        return SimBoard::nulReply(text);
    });
}

void CardChannelBoard::setRegister(uint8_t id, uint16_t value)
{
    std::lock_guard lock(m_state->mutex);
    m_state->registers[id] = value;
}

// A removed register is left out of later "FC" dumps until it is set again.
void CardChannelBoard::removeRegister(uint8_t id)
{
    std::lock_guard lock(m_state->mutex);
    m_state->registers.erase(id);
}

std::optional<uint16_t> CardChannelBoard::registerValue(uint8_t id) const
{
    std::lock_guard lock(m_state->mutex);
    auto it = m_state->registers.find(id);
    if (it == m_state->registers.end()) return std::nullopt;
    return it->second;
}

// Reported only after the next foil or label measurement request; setScanValues changes the
// reported values at once.
void CardChannelBoard::setMeasurement(uint8_t foil, uint8_t label)
{
    std::lock_guard lock(m_state->mutex);
    m_state->nextFoil = foil;
    m_state->nextLabel = label;
}

void CardChannelBoard::setScanValues(uint8_t foil, uint8_t label)
{
    std::lock_guard lock(m_state->mutex);
    m_state->foil = foil;
    m_state->label = label;
}

void CardChannelBoard::setCardCounter(uint32_t counter)
{
    std::lock_guard lock(m_state->mutex);
    m_state->counter = counter;
}

void CardChannelBoard::setSerialNumber(uint32_t serial)
{
    std::lock_guard lock(m_state->mutex);
    m_state->serial = serial;
}

// A copy, so it can be compared while requests keep arriving.
std::vector<std::string> CardChannelBoard::setCommands() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->sets;
}
