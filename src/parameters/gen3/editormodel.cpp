#include "editormodel.h"

#include "framing.h"
#include "modulekeys.h"
#include "parametercodecs.h"
#include "uiseams.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr uint32_t kMaxOffset = 16383;
constexpr int kMaxOffsetChoice = 3;
const char* const kRfu = "rfu";

bool isIdentity(const EditorDescription& d, int f)
{
    return f == d.releaseField || f == d.counterField || f == d.serialField;
}

// Strict decimal parsers of the data exchange: blanks around the number allowed,
// nothing else.
bool parseNumber(const std::string& text, bool allowSign, int64_t minValue, int64_t maxValue, int64_t* out)
{
    size_t i = 0, end = text.size();
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;
    bool negative = false;
    if (allowSign && i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == end) return false;
    int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        if (value > maxValue + 1) return false;
    }
    if (negative) value = -value;
    if (value < minValue || value > maxValue) return false;
    *out = value;
    return true;
}

std::string format(const char* fmt, const std::string& a, unsigned long b = 0)
{
    char text[512];
    std::snprintf(text, sizeof text, fmt, a.c_str(), b);
    return text;
}

} // namespace

void WriteEditorColours()
{
    static const uint32_t slots[16] = {0xFFFFFF, 0x000000, 0x00FFFF, 0x0000FF, 0xFF0000, 0x00FF00,
                                       0,        0xFF00FF, 0xF0F0F0, 0xC0C0C0, 0xC8FFC8, 0x00A000,
                                       0xC8C8FF, 0x0000C0, 0xC8FFFF, 0xFFC8C8};
    for (int i = 0; i < 16; ++i)
        if (i != 6) g_ColorTable[i] = slots[i];
}

ParameterEditorModel::ParameterEditorModel(const EditorDescription& description)
    : m_d(description), m_read(description.registers.size(), false), m_title(description.title)
{
    for (const auto& f : m_d.fields)
        m_values.push_back(f.start);
    for (const auto& c : m_d.controls)
        if (c.id != 0) m_texts[c.id] = c.text;
    // The template keeps the optional buttons disabled and hidden.
    for (const auto& a : m_d.actions) {
        setEnabled(a.control, false);
        setShown(a.control, false);
    }
}

uint32_t ParameterEditorModel::serialNumber() const
{
    return m_d.serialField < 0 ? 0 : static_cast<uint32_t>(value(m_d.serialField));
}

int64_t ParameterEditorModel::counter() const
{
    return m_d.counterField < 0 ? 0 : value(m_d.counterField);
}

std::string ParameterEditorModel::displayText(int field) const
{
    const auto& f = m_d.fields.at(static_cast<size_t>(field));
    char text[32];
    switch (f.kind) {
    case FieldKind::Text:
        return m_release;
    case FieldKind::Signed:
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(value(field)));
        break;
    case FieldKind::Unsigned:
        std::snprintf(text, sizeof text, "%u", static_cast<uint32_t>(value(field)));
        break;
    default:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value(field)));
        break;
    }
    return text;
}

int ParameterEditorModel::fieldOfControl(int control) const
{
    for (size_t f = 0; f < m_d.fields.size(); ++f)
        if (m_d.fields[f].control == control && control != 0) return static_cast<int>(f);
    return -1;
}

std::string ParameterEditorModel::text(int control) const
{
    auto it = m_texts.find(control);
    return it == m_texts.end() ? std::string() : it->second;
}

bool ParameterEditorModel::isEnabled(int control) const
{
    auto it = m_enabled.find(control);
    return it == m_enabled.end() || it->second;
}

bool ParameterEditorModel::isShown(int control) const
{
    auto it = m_shown.find(control);
    return it == m_shown.end() || it->second;
}

std::string ParameterEditorModel::fieldLabel(int field) const
{
    const auto& f = m_d.fields.at(static_cast<size_t>(field));
    if (f.caption != 0) {
        const std::string caption = text(f.caption);
        if (!caption.empty() && caption != kRfu) return caption;
    }
    return f.name;
}

EditColours ParameterEditorModel::colours(int field) const
{
    const auto& f = m_d.fields.at(static_cast<size_t>(field));
    const bool zero = value(field) == 0;
    const bool enabled = isEnabled(f.control);
    EditColours c;
    auto byValue = [&]() {
        c.framework = false;
        if (enabled) {
            c.background = zero ? g_ColorTable[3] : g_ColorTable[0];
            c.text = zero ? g_ColorTable[0] : g_ColorTable[1];
        } else {
            c.background = zero ? g_ColorTable[9] : g_ColorTable[8];
            c.text = zero ? g_ColorTable[0] : g_ColorTable[9];
        }
    };
    switch (f.colouring) {
    case Colouring::Framework:
        break;
    case Colouring::ByValue:
        byValue();
        break;
    case Colouring::ByValueWhenDisabled:
        if (!enabled) byValue();
        break;
    case Colouring::AnalogueValue:
        byValue();
        if (!enabled && !zero) c.text = g_ColorTable[1];
        break;
    }
    return c;
}

bool ParameterEditorModel::takeControls(const ControlInput& input)
{
    for (int f : m_d.exchangeOrder) {
        const auto& fd = m_d.fields.at(static_cast<size_t>(f));
        if (isIdentity(m_d, f)) continue; // read-only: nothing the technician can change
        switch (fd.kind) {
        case FieldKind::Text:
            break;
        case FieldKind::Unsigned:
        case FieldKind::Signed: {
            auto it = input.edits.find(fd.control);
            if (it == input.edits.end()) break;
            const bool isSigned = fd.kind == FieldKind::Signed;
            int64_t v = 0;
            if (!parseNumber(it->second, isSigned, isSigned ? INT32_MIN : 0,
                             isSigned ? INT32_MAX : UINT32_MAX, &v)) {
                ShowMessage(isSigned ? "Enter an integer." : "Enter a positive integer.",
                            MsgIcon::Exclamation);
                return false;
            }
            setValue(f, v);
            break;
        }
        case FieldKind::Flag: {
            auto it = input.checks.find(fd.control);
            if (it != input.checks.end()) setValue(f, it->second == 1 ? 1 : 0);
            break;
        }
        case FieldKind::Choice: {
            auto it = input.choices.find(f);
            if (it != input.choices.end()) setValue(f, it->second);
            break;
        }
        }
    }
    return true;
}

void ParameterEditorModel::noteNoReply()
{
    SetStatusText("No reply");
}

void ParameterEditorModel::startUp()
{
    WriteEditorColours();
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    bool releaseRead = false;
    for (IdentityStep step : m_d.identity) {
        switch (step) {
        case IdentityStep::SerialNumber: {
            uint32_t serial = 0;
            if (ReadSerialNumber(&serial) == ReadOutcome::Ok) {
                if (m_d.serialField >= 0) setValue(m_d.serialField, serial);
            } else {
                noteNoReply();
            }
            break;
        }
        case IdentityStep::Counter: {
            uint32_t counter = 0;
            if (ReadGlobalCounter(&counter) == ReadOutcome::Ok) {
                if (m_d.counterField >= 0) {
                    const bool isSigned =
                        m_d.fields[static_cast<size_t>(m_d.counterField)].kind == FieldKind::Signed;
                    setValue(m_d.counterField, isSigned ? static_cast<int64_t>(static_cast<int32_t>(counter))
                                                        : static_cast<int64_t>(counter));
                }
            } else {
                noteNoReply();
            }
            break;
        }
        case IdentityStep::Release: {
            std::string text;
            if (ReadEditorRelease(&text) == ReadOutcome::Ok) {
                m_release = text;
                releaseRead = true;
            } else {
                noteNoReply();
            }
            break;
        }
        }
    }
    for (const auto& rule : m_d.titleRules)
        if (m_release.find(rule.key) != std::string::npos) {
            m_title = rule.title;
            break;
        }
    applyRfuStep();
    applyKeyTable();
    // A board that did not identify itself is no module of the previous tool's.
    if (!releaseRead) g_ModuleType = kModuleUnknown;
    readBlocks();
    m_startedUp = true;
}

void ParameterEditorModel::applyRfuStep()
{
    for (size_t i = 0; i < m_d.fields.size(); ++i) {
        const auto& f = m_d.fields[i];
        if (isIdentity(m_d, static_cast<int>(i)) || f.kind == FieldKind::Choice) continue;
        if (f.caption != 0) setText(f.caption, kRfu);
        if (f.control != 0) setEnabled(f.control, false);
    }
    for (const auto& r : m_d.registers)
        for (int b : r.setButtons)
            setEnabled(b, false);
    for (const auto& a : m_d.actions) {
        setEnabled(a.control, false);
        setShown(a.control, false);
    }
}

void ParameterEditorModel::enableCaption(int control)
{
    for (const auto& f : m_d.fields) {
        if (f.caption != control) continue;
        if (f.control != 0) setEnabled(f.control, true);
        if (f.setButton != 0) setEnabled(f.setButton, true);
    }
}

void ParameterEditorModel::applyKeyTable()
{
    const int index = FindModuleEntry(m_d.keys, m_release);
    if (index < 0) {
        if (m_d.keys.noKey == NoKeyRule::EnableAll) {
            g_ModuleType = kModuleUnknown;
            for (size_t i = 0; i < m_d.fields.size(); ++i)
                if (!isIdentity(m_d, static_cast<int>(i)) && m_d.fields[i].control != 0)
                    setEnabled(m_d.fields[i].control, true);
            for (const auto& r : m_d.registers)
                for (int b : r.setButtons)
                    setEnabled(b, true);
        }
        for (const auto& c : m_d.keys.noKeyCaptions)
            setText(c.control, c.text);
        return;
    }
    const auto& entry = m_d.keys.entries[static_cast<size_t>(index)];
    g_ModuleType = entry.type;
    const bool sub = SubKeyApplies(entry, m_release);
    for (const auto& c : entry.captions) {
        if (c.subKey && !sub) continue;
        setText(c.control, c.text);
        if (c.enable) enableCaption(c.control);
    }
    for (int c : entry.enable)
        setEnabled(c, true);
    for (int c : entry.show) {
        setEnabled(c, true);
        setShown(c, true);
    }
}

void ParameterEditorModel::get()
{
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    readBlocks();
}

void ParameterEditorModel::readBlocks()
{
    for (Page page : {Page::Integer, Page::FlagSpeed}) {
        if (ReadParameterPage(page) == ReadOutcome::Ok)
            decodePage(page, g_ReplyBuffer, g_ReplyLength);
        else
            noteNoReply();
    }
}

void ParameterEditorModel::decodePage(Page page, const uint8_t* block, uint32_t length)
{
    for (const auto& rec : DecodeParameterRecords(block, length)) {
        const int r = FindRegister(m_d, page, rec.id);
        if (r < 0) continue;
        const auto& reg = m_d.registers[static_cast<size_t>(r)];
        switch (reg.kind) {
        case RegisterKind::Decimal: {
            uint32_t v = rec.value();
            if (v == 0 && reg.zeroReadAsOne) v = 1;
            setValue(reg.fields.at(0), v);
            break;
        }
        case RegisterKind::SerialNumber:
            if (m_d.serialField >= 0) setValue(m_d.serialField, rec.value());
            break;
        case RegisterKind::OffsetChoice: {
            uint32_t offset = (rec.high & 0x3Fu) * 256u + rec.low;
            if (offset == 0 && reg.zeroReadAsOne) offset = 1;
            setValue(reg.fields.at(0), offset);
            setValue(reg.fields.at(1), rec.high >> 6);
            break;
        }
        case RegisterKind::ByteHalves:
            setValue(reg.fields.at(0), rec.low & reg.halfMask);
            setValue(reg.fields.at(1), rec.high & reg.halfMask);
            break;
        case RegisterKind::BytePair: {
            // Every flag of the register reads as off unless its bit is set.
            for (const auto* slots : {&reg.first, &reg.second})
                for (const auto& s : *slots)
                    if (s.kind == SlotKind::Flag) setValue(s.field, 0);
            auto apply = [&](const std::vector<ByteSlot>& slots, uint8_t byte) {
                for (const auto& s : slots) {
                    const uint32_t mask = (1u << s.width) - 1u;
                    switch (s.kind) {
                    case SlotKind::Flag:
                        setValue(s.field, (byte >> s.shift) & 1u);
                        break;
                    case SlotKind::Speed:
                        setValue(s.field, SpeedFromByte(byte));
                        break;
                    case SlotKind::Choice:
                        setValue(s.field, (byte >> s.shift) & mask);
                        break;
                    }
                }
            };
            apply(reg.first, rec.low);
            apply(reg.second, rec.high);
            break;
        }
        }
        m_read[static_cast<size_t>(r)] = true;
    }
}

bool ParameterEditorModel::refuseValue(int field, uint32_t maxValue)
{
    ShowMessage(
        format("Value of \"%s\" out of range (0 to %lu): nothing was sent.", fieldLabel(field), maxValue),
        MsgIcon::Exclamation);
    return false;
}

bool ParameterEditorModel::registerFieldsEditable(const RegisterDesc& r) const
{
    for (const auto* slots : {&r.first, &r.second})
        for (const auto& s : *slots) {
            const int control = m_d.fields.at(static_cast<size_t>(s.field)).control;
            if (control != 0 && !isEnabled(control)) return false;
        }
    return true;
}

bool ParameterEditorModel::encode(int r, std::vector<uint8_t>* command)
{
    const auto& reg = m_d.registers[static_cast<size_t>(r)];
    const std::string name = RegisterName(reg.id);
    auto inRange = [&](int field, int64_t maxValue) {
        const int64_t v = value(field);
        return v >= 0 && v <= maxValue;
    };
    switch (reg.kind) {
    case RegisterKind::Decimal: {
        const int f = reg.fields.at(0);
        const uint32_t limit = std::min(reg.maxValue, kMaxDecimalCommandValue);
        if (!inRange(f, limit)) return refuseValue(f, limit);
        *command = *DecimalSetCommand(name, static_cast<uint32_t>(value(f)));
        return true;
    }
    case RegisterKind::OffsetChoice: {
        const int offset = reg.fields.at(0), choice = reg.fields.at(1);
        if (!inRange(offset, kMaxOffset)) return refuseValue(offset, kMaxOffset);
        if (!inRange(choice, kMaxOffsetChoice)) {
            ShowMessage(format("No choice selected for \"%s\": nothing was sent.", fieldLabel(choice)),
                        MsgIcon::Exclamation);
            return false;
        }
        *command = *DecimalSetCommand(name, static_cast<uint32_t>(value(choice) * 16384 + value(offset)));
        return true;
    }
    case RegisterKind::ByteHalves: {
        const int low = reg.fields.at(0), high = reg.fields.at(1);
        if (!inRange(low, reg.halfMask)) return refuseValue(low, reg.halfMask);
        if (!inRange(high, reg.halfMask)) return refuseValue(high, reg.halfMask);
        if (value(low) == 0 && value(high) == 0 && reg.highWhenBothZero != 0)
            setValue(high, reg.highWhenBothZero);
        if (value(low) == 0 && reg.lowAtLeastOne) setValue(low, 1);
        if (value(high) == 0 && reg.highAtLeastOne) setValue(high, 1);
        *command = *DecimalSetCommand(name, static_cast<uint32_t>(value(high) * 256 + value(low)));
        return true;
    }
    case RegisterKind::BytePair: {
        if (!m_read[static_cast<size_t>(r)] && !registerFieldsEditable(reg)) {
            ShowMessage("Register " + name +
                            " was not read from this board, so its other settings are unknown: press Get "
                            "first. Nothing was sent.",
                        MsgIcon::Exclamation);
            return false;
        }
        for (const auto* slots : {&reg.first, &reg.second})
            for (const auto& s : *slots) {
                if (s.kind == SlotKind::Speed && !inRange(s.field, kMaxSpeed))
                    return refuseValue(s.field, kMaxSpeed);
                if (s.kind == SlotKind::Choice && !inRange(s.field, (1 << s.width) - 1)) {
                    ShowMessage(
                        format("No choice selected for \"%s\": nothing was sent.", fieldLabel(s.field)),
                        MsgIcon::Exclamation);
                    return false;
                }
            }
        auto pack = [&](const std::vector<ByteSlot>& slots) {
            uint8_t byte = 0x80;
            for (const auto& s : slots) {
                const auto v = static_cast<uint32_t>(value(s.field));
                switch (s.kind) {
                case SlotKind::Flag:
                    if (v == 1) byte |= static_cast<uint8_t>(1u << s.shift);
                    break;
                case SlotKind::Speed:
                    byte = static_cast<uint8_t>(byte | SpeedSent(v));
                    setValue(s.field, SpeedSent(v)); // the field shows what went out
                    break;
                case SlotKind::Choice:
                    byte = static_cast<uint8_t>(byte | (v << s.shift));
                    break;
                }
            }
            return byte;
        };
        const uint8_t first = pack(reg.first);
        const uint8_t second = pack(reg.second);
        *command = BytePairSetCommand(name, first, second);
        return true;
    }
    case RegisterKind::SerialNumber:
        return false;
    }
    return false;
}

bool ParameterEditorModel::set(int button)
{
    const int r = FindRegisterBySetButton(m_d, button);
    if (r < 0) return false;
    std::vector<uint8_t> command;
    if (!encode(r, &command)) return false;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    return SendRegisterCommand(command);
}

bool ParameterEditorModel::runAction(int button)
{
    const ActionButtonDesc* a = FindAction(m_d, button);
    if (!a) return false;
    switch (a->kind) {
    case ActionKind::Nothing:
        return true;
    case ActionKind::Scan: {
        PurgeComPort(g_ComHandle);
        ClearStatusText();
        uint32_t reading = 0;
        if (ScanAdcReading(a->channel, &reading) != ReadOutcome::Ok) {
            noteNoReply();
            return false;
        }
        if (a->field >= 0) setValue(a->field, reading);
        return true;
    }
    case ActionKind::Unlock: {
        PurgeComPort(g_ComHandle);
        ClearStatusText();
        const bool ok = SendRegisterCommand(FrameRequest(ReqUnlock.text, FRAMING_NUL));
        setEnabled(a->control, false);
        setShown(a->control, false);
        return ok;
    }
    }
    return false;
}
