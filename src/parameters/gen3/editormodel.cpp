/*
 * Holds the working state of one parameter editor for the board described by an EditorDescription:
 * a value per field, control texts, enabled and shown flags, and which registers have been read.
 * startUp runs the description's identity steps through runStep, then applies the module key
 * tables and reads the parameter blocks. get re-reads the board. decodePage turns block records
 * into field values, and takeControls parses what was typed back into fields. set has encode
 * validate one register's fields and build its command before sending. Key handling resets the
 * controls with applyRfuStep, then applies applyKeyTable, and writes globals shared with other
 * code: module type, third speed, extended read and channel firmware version.
 */
#include "editormodel.h"

#include "framing.h"
#include "modulekeys.h"
#include "parametercodecs.h"
#include "uiseams.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The offset fills the low 6 bits of the high byte and all of the low byte: 0x3F * 256 + 255 =
// 16383.
constexpr uint32_t kMaxOffset = 16383;
// The choice sits in the top 2 bits of the high byte, so it runs from 0 to 3 and goes out as
// choice * 16384.
constexpr int kMaxOffsetChoice = 3;
// Caption written over fields the key table does not claim; fieldLabel skips it and falls back to
// the field's own name.
const char* const kRfu = "rfu";

// The release, counter and serial fields are read from the board. They are never taken from
// controls or reset by the rfu step. A field index of -1 in the description never equals a real
// index f.
bool isIdentity(const EditorDescription& d, int f)
{
    return f == d.releaseField || f == d.counterField || f == d.serialField;
}

// Strict decimal parsers of the data exchange: blanks around the number allowed,
// nothing else.
bool parseNumber(const std::string& text, bool allowSign, int64_t minValue, int64_t maxValue, int64_t* out)
{
    // Only spaces are trimmed, at both ends; tabs and other blanks make the parse fail.
    size_t i = 0, end = text.size();
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;
    bool negative = false;
    // A leading '+' is accepted and ignored. Without allowSign, any sign character falls through
    // to the digit check and fails.
    if (allowSign && i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Empty text, blank text or a bare sign is rejected.
    if (i == end) return false;
    int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        // Stops before int64 can overflow. maxValue + 1 is let through so the most negative value
        // fits. For example, "-2147483648" reaches 2147483648 = INT32_MAX + 1 here, is negated to
        // INT32_MIN and passes the range check. Unsigned "2147483648" without a sign fails below
        // instead.
        if (value > maxValue + 1) return false;
    }
    if (negative) value = -value;
    if (value < minValue || value > maxValue) return false;
    *out = value;
    return true;
}

// fmt must use a %s first and may use an unsigned long after it. The result is cut at 511
// characters.
std::string format(const char* fmt, const std::string& a, unsigned long b = 0)
{
    char text[512];
    std::snprintf(text, sizeof text, fmt, a.c_str(), b);
    return text;
}

bool contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

// Process-wide flags read by other code. applyRfuStep clears the first two and applyChanges sets
// them, but only for descriptions that use the third speed or an extended value.
int g_ThirdSpeedPresent = 0;
int g_ExtendedRead = 0;
// Minor version parsed from the release text by runStep. decodePage and encode compare it with a
// register's lowerBelowMinor, so it has to be set before blocks are read or sent.
int g_ChannelFirmwareVersion = 0;

// Overwrites every colour table slot except index 6, which keeps whatever it held. colours() reads
// slots 0, 1, 3, 8 and 9. startUp calls this first, so the table is filled before any field is
// coloured.
void WriteEditorColours()
{
    static const uint32_t slots[16] = {0xFFFFFF, 0x000000, 0x00FFFF, 0x0000FF, 0xFF0000, 0x00FF00,
                                       0,        0xFF00FF, 0xF0F0F0, 0xC0C0C0, 0xC8FFC8, 0x00A000,
                                       0xC8C8FF, 0x0000C0, 0xC8FFFF, 0xFFC8C8};
    for (int i = 0; i < 16; ++i)
        if (i != 6) g_ColorTable[i] = slots[i];
}

// Starts with one read flag per register, all false, so encode can tell an unread register from
// one filled by decodePage.
ParameterEditorModel::ParameterEditorModel(const EditorDescription& description)
    : m_d(description), m_read(description.registers.size(), false), m_title(description.title)
{
    // m_values runs parallel to m_d.fields: field index i holds fields[i].start until the board or
    // a control changes it.
    for (const auto& f : m_d.fields)
        m_values.push_back(f.start);
    for (const auto& c : m_d.controls) {
        // Controls with id 0 have no identity and get no text or state entry.
        if (c.id != 0) m_texts[c.id] = c.text;
        if (c.id != 0 && c.startsDisabled) setEnabled(c.id, false);
        if (c.id != 0 && c.startsHidden) setShown(c.id, false);
    }
    // The template keeps the optional buttons disabled and hidden.
    for (const auto& a : m_d.actions) {
        // applyRfuStep repeats this, so only a key table's show list can bring these buttons back.
        if (!a.optional) continue;
        setEnabled(a.control, false);
        setShown(a.control, false);
    }
}

// The date is cleared first, so a description without a date form, or a failed parse, leaves no
// date from an earlier release text.
void ParameterEditorModel::setReleaseText(const std::string& t)
{
    m_release = t;
    m_date.reset();
    if (m_d.dateForm) m_date = ParseReleaseDate(m_release, *m_d.dateForm);
}

uint32_t ParameterEditorModel::serialNumber() const
{
    // 0 when the description has no serial field (index below 0).
    return m_d.serialField < 0 ? 0 : static_cast<uint32_t>(value(m_d.serialField));
}

int64_t ParameterEditorModel::counter() const
{
    return m_d.counterField < 0 ? 0 : value(m_d.counterField);
}

// Text fields always show the release text, whatever their stored value. Signed fields print as
// int32 and Unsigned as uint32, so a stored 4294967295 shows as -1 in a Signed field. Any other
// kind prints the full 64-bit value, such as -1 for a choice with no selection.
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
    // An unknown control yields an empty string, which fieldLabel treats like no caption.
    return it == m_texts.end() ? std::string() : it->second;
}

bool ParameterEditorModel::isEnabled(int control) const
{
    auto it = m_enabled.find(control);
    // A control that was never set counts as enabled; isShown below follows the same rule.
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
    // Caption 0 means the field has none.
    if (f.caption != 0) {
        const std::string caption = text(f.caption);
        if (!caption.empty() && caption != kRfu) return caption;
    }
    return f.name;
}

// Chooses the edit colours from the field's colouring rule, its enabled state and whether its
// value is zero. Framework, and the cases that skip byValue, return EditColours as
// default-constructed. byValue picks table slots: enabled zero gives background 3, text 0; enabled
// non-zero gives background 0, text 1. Disabled zero gives background 9, text 0; disabled non-zero
// gives background 8, text 9.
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
    case Colouring::ZeroWhileEnabled:
        // An enabled, non-zero field keeps the default colours; every other case is coloured by
        // value.
        if (!enabled || zero) byValue();
        break;
    case Colouring::AnalogueValue:
        byValue();
        // A disabled non-zero value keeps the enabled text slot 1 instead of 9, so it stays
        // readable on the disabled background.
        if (!enabled && !zero) c.text = g_ColorTable[1];
        break;
    }
    return c;
}

// Lists the plain fields of the register behind a set button, then the fields of its first and
// second byte slots. The list is empty when the button belongs to no register.
std::vector<int> ParameterEditorModel::registerFieldsOf(int button) const
{
    const int r = FindRegisterBySetButton(m_d, button);
    if (r < 0) return {};
    const auto& reg = m_d.registers[static_cast<size_t>(r)];
    std::vector<int> fields = reg.fields;
    for (const auto* slots : {&reg.first, &reg.second})
        for (const auto& s : *slots)
            fields.push_back(s.field);
    return fields;
}

// Copies typed values into fields in the description's exchange order. When only is non-null,
// fields outside it are skipped. On the first bad entry it shows a message and returns false.
// Fields earlier in the order keep the values already taken.
bool ParameterEditorModel::takeControls(const ControlInput& input, const std::vector<int>* only)
{
    for (int f : m_d.exchangeOrder) {
        const auto& fd = m_d.fields.at(static_cast<size_t>(f));
        if (isIdentity(m_d, f) || fd.readOnly) continue; // nothing the technician can change
        if (only && !contains(*only, f)) continue;
        switch (fd.kind) {
        case FieldKind::Text:
            break;
        case FieldKind::Unsigned:
        case FieldKind::Signed: {
            // A control missing from the edits leaves its field as it is.
            auto it = input.edits.find(fd.control);
            if (it == input.edits.end()) break;
            const bool isSigned = fd.kind == FieldKind::Signed;
            int64_t v = 0;
            // Signed fields accept the int32 range; Unsigned fields accept 0 to 4294967295.
            if (!parseNumber(it->second, isSigned, isSigned ? INT32_MIN : 0,
                             isSigned ? INT32_MAX : UINT32_MAX, &v)) {
                ShowMessage(isSigned ? "Enter an integer." : "Enter a positive integer.",
                            MsgIcon::Exclamation);
                return false;
            }
            // A described range narrows the accepted values further; the message quotes its
            // limits.
            if (fd.range && (v < fd.range->min || v > fd.range->max)) {
                char text[96];
                std::snprintf(text, sizeof text, "Enter an integer between %lld and %lld.",
                              static_cast<long long>(fd.range->min), static_cast<long long>(fd.range->max));
                ShowMessage(text, MsgIcon::Exclamation);
                return false;
            }
            setValue(f, v);
            break;
        }
        case FieldKind::Flag: {
            auto it = input.checks.find(fd.control);
            // Only check state 1 means on; any other state stores 0.
            if (it != input.checks.end()) setValue(f, it->second == 1 ? 1 : 0);
            break;
        }
        case FieldKind::Choice: {
            // Choices are looked up by field index, not control id. The value is stored as given,
            // and encode later refuses one outside choiceCount.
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

// Order matters. The colours are written first. The identity steps set the release text, the
// module type and the firmware version, and decodePage depends on all of them. If the identity
// steps have no Modules step, the key tables are still applied once after them. Blocks are read
// here only when no Block step has already read them.
void ParameterEditorModel::startUp()
{
    WriteEditorColours();
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    bool releaseRead = false, modulesApplied = false;
    for (IdentityStep step : m_d.identity)
        runStep(step, &releaseRead, &modulesApplied);
    if (!modulesApplied) applyModules(releaseRead);
    const bool blockRead =
        std::find(m_d.identity.begin(), m_d.identity.end(), IdentityStep::Block) != m_d.identity.end();
    if (!blockRead) {
        const int extendedField = m_d.extendedValue.field;
        // Keeps the extended value only when applyModules read it successfully with extended read
        // on. readBlocks may then overwrite the field, and the kept value is put back.
        const std::optional<int64_t> extended = extendedField >= 0 && m_extendedRead == 1 && m_extendedTaken
                                                    ? std::optional<int64_t>(value(extendedField))
                                                    : std::nullopt;
        readBlocks();
        // The value the board reports on its own stands over the block's, as after each Get.
        if (extended) setValue(extendedField, *extended);
    }
    m_startedUp = true;
}

// releaseRead and modulesApplied carry state between the steps of one sequence. A Modules step
// learns whether the release was read earlier, and startUp learns that the key tables need no
// second pass.
void ParameterEditorModel::runStep(IdentityStep step, bool* releaseRead, bool* modulesApplied)
{
    switch (step) {
    case IdentityStep::SerialNumber: {
        // A non-zero reply length selects a fixed-length decimal reply; otherwise the addressed
        // serial read is used. A failure leaves the field as it was and shows "No reply".
        if (m_d.serialReplyLength != 0) {
            int64_t serial = 0;
            if (ReadDecimalReply("F9", m_d.serialReplyLength, &serial) != ReadOutcome::Ok) {
                noteNoReply();
                break;
            }
            // The decimal reply is cut to 32 bits before it is stored.
            if (m_d.serialField >= 0) setValue(m_d.serialField, static_cast<uint32_t>(serial));
            break;
        }
        uint32_t serial = 0;
        if (ReadSerialNumber(&serial, m_d.addressing) == ReadOutcome::Ok) {
            if (m_d.serialField >= 0) setValue(m_d.serialField, serial);
        } else {
            noteNoReply();
        }
        break;
    }
    case IdentityStep::Counter:
        readCounter();
        break;
    case IdentityStep::Release: {
        std::string text;
        if (ReadEditorRelease(&text, m_d.addressing) == ReadOutcome::Ok) {
            setReleaseText(text);
            *releaseRead = true;
            // The card channel's minor version: the two digits after the point.
            if (text.size() >= 5 && text[3] >= '0' && text[3] <= '9' && text[4] >= '0' && text[4] <= '9')
                g_ChannelFirmwareVersion = (text[3] - '0') * 10 + (text[4] - '0');
        } else {
            noteNoReply();
        }
        break;
    }
    case IdentityStep::Modules:
        // A Modules step placed before Release in the sequence sees false here.
        applyModules(*releaseRead);
        *modulesApplied = true;
        break;
    case IdentityStep::Block:
        readBlocks();
        break;
    case IdentityStep::ScanValues:
        readScanValues();
        break;
    case IdentityStep::CardCounter:
        readCardCounter();
        break;
    }
}

void ParameterEditorModel::readScanValues()
{
    uint8_t foil = 0, label = 0;
    // On failure neither scan field changes; a field index below 0 is skipped.
    if (ReadScanValues(&foil, &label) != ReadOutcome::Ok) {
        noteNoReply();
        return;
    }
    if (m_d.scanFoilField >= 0) setValue(m_d.scanFoilField, foil);
    if (m_d.scanLabelField >= 0) setValue(m_d.scanLabelField, label);
}

void ParameterEditorModel::readCardCounter()
{
    int64_t counter = 0;
    // The reply length comes from the description.
    if (ReadDecimalReply("FE", m_d.cardCounterReplyLength, &counter) != ReadOutcome::Ok) {
        noteNoReply();
        return;
    }
    if (m_d.counterField < 0) return;
    const bool isSigned = m_d.fields[static_cast<size_t>(m_d.counterField)].kind == FieldKind::Signed;
    // The reply is narrowed to 32 bits. A Signed counter field reads it as int32, so 4294967295 is
    // stored as -1.
    setValue(m_d.counterField, isSigned ? static_cast<int64_t>(static_cast<int32_t>(counter))
                                        : static_cast<int64_t>(static_cast<uint32_t>(counter)));
}

void ParameterEditorModel::applyModules(bool releaseRead)
{
    // With fixed captions, the first matching key entry only adds captions, enables and shows.
    // There is no rfu reset, no module type, no refinement and no title rule.
    if (m_d.fixedCaptions) {
        // One machine: the template's captions, changed only by the first key found.
        const int index = FindModuleEntry(m_d.keys, m_release);
        if (index < 0) return;
        const auto& entry = m_d.keys.entries[static_cast<size_t>(index)];
        for (const auto& c : entry.captions)
            setText(c.control, c.text);
        for (int c : entry.enable)
            setEnabled(c, true);
        for (int c : entry.show) {
            setEnabled(c, true);
            setShown(c, true);
        }
        return;
    }
    // The rfu step must come first: it clears what the key table then grants.
    applyRfuStep();
    applyKeyTable();
    // A board that did not identify itself is no module of the previous tool's.
    if (!releaseRead) g_ModuleType = kModuleUnknown;
    // The key entry of an affixer may ask for its value at once.
    if (m_d.extendedValue.field >= 0 && m_extendedRead == 1) readExtendedValue();
    // The first rule whose key appears anywhere in the release text sets the title. Only the first
    // "%s" is replaced by the module name, so g_ModuleType must already be set by applyKeyTable.
    for (const auto& rule : m_d.titleRules)
        if (m_release.find(rule.key) != std::string::npos) {
            m_title = rule.title;
            const size_t at = m_title.find("%s");
            if (at != std::string::npos) m_title.replace(at, 2, ModuleName(g_ModuleType));
            break;
        }
}

void ParameterEditorModel::readCounter()
{
    // With an after date, the counter is read only if the release date is after it or the current
    // module type is listed. Otherwise the field is set to 0 without asking the board. A release
    // without a parsed date passes only through the module list.
    if (m_d.counterRule.after) {
        bool read = m_date && DateAfter(*m_date, *m_d.counterRule.after);
        read = read || std::find(m_d.counterRule.alwaysFor.begin(), m_d.counterRule.alwaysFor.end(),
                                 g_ModuleType) != m_d.counterRule.alwaysFor.end();
        if (!read) {
            if (m_d.counterField >= 0) setValue(m_d.counterField, 0);
            return;
        }
    }
    uint32_t counter = 0;
    if (ReadGlobalCounter(&counter, m_d.addressing, m_d.counterForm) != ReadOutcome::Ok) {
        noteNoReply();
        return;
    }
    if (m_d.counterField < 0) return;
    const bool isSigned = m_d.fields[static_cast<size_t>(m_d.counterField)].kind == FieldKind::Signed;
    setValue(m_d.counterField,
             isSigned ? static_cast<int64_t>(static_cast<int32_t>(counter)) : static_cast<int64_t>(counter));
}

void ParameterEditorModel::readExtendedValue()
{
    const auto& x = m_d.extendedValue;
    if (x.field < 0) return;
    uint16_t v = 0;
    // Cleared before the read, so a failed read marks the value as not taken and startUp will not
    // restore it.
    m_extendedTaken = false;
    if (ReadExtendedValue(x.request, &v, m_d.addressing) != ReadOutcome::Ok) {
        noteNoReply();
        return;
    }
    // With zeroShownAsOne, a reply of 0 is stored as 1.
    setValue(x.field, v == 0 && x.zeroShownAsOne ? 1 : v);
    m_extendedTaken = true;
}

// Returns every key-controlled control to a neutral state before the key table applies its own
// settings. Changeable fields get the "rfu" caption and, like all set buttons, are disabled unless
// rfuKeeps lists them. Third speed and extended read are cleared, with their globals, only for
// descriptions that use them.
void ParameterEditorModel::applyRfuStep()
{
    // What stays as the template has it keeps (or gets back) its template state.
    auto disable = [&](int control) {
        if (!contains(m_d.rfuKeeps, control)) {
            setEnabled(control, false);
            return;
        }
        const ControlDesc* c = FindControl(m_d, control);
        // A kept control, or one FindControl does not know, gets its template state: enabled
        // unless the template starts it disabled.
        setEnabled(control, !(c && c->startsDisabled));
    };
    for (size_t i = 0; i < m_d.fields.size(); ++i) {
        const auto& f = m_d.fields[i];
        // Identity, Choice and read-only fields keep their captions and states through the reset.
        if (isIdentity(m_d, static_cast<int>(i)) || f.kind == FieldKind::Choice || f.readOnly) continue;
        if (f.caption != 0) setText(f.caption, kRfu);
        if (f.control != 0) disable(f.control);
    }
    for (const auto& r : m_d.registers)
        for (int b : r.setButtons)
            disable(b);
    if (m_d.keepsThirdSpeed) {
        m_thirdSpeed = false;
        g_ThirdSpeedPresent = 0;
    }
    if (m_d.extendedValue.field >= 0) {
        m_extendedRead = 0;
        g_ExtendedRead = 0;
    }
    for (const auto& a : m_d.actions) {
        if (!a.optional) continue;
        setEnabled(a.control, false);
        setShown(a.control, false);
    }
}

void ParameterEditorModel::enableCaption(int control)
{
    // Enables the control and set button of every field captioned by this control; ids of 0 are
    // skipped.
    for (const auto& f : m_d.fields) {
        if (f.caption != control) continue;
        if (f.control != 0) setEnabled(f.control, true);
        if (f.setButton != 0) setEnabled(f.setButton, true);
    }
}

void ParameterEditorModel::applyKeyTable()
{
    const int index = FindModuleEntry(m_d.keys, m_release);
    // With no key entry, UnknownKeepRfu only marks the module unknown and keeps the rfu state.
    // EnableAll also enables every non-identity field control and every set button. Any other rule
    // leaves g_ModuleType as it was. The no-key captions apply in each case.
    if (index < 0) {
        if (m_d.keys.noKey == NoKeyRule::UnknownKeepRfu) g_ModuleType = kModuleUnknown;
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
    // Captions flagged subKey apply only when SubKeyApplies holds for this release.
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
    // The entry's disable list runs after its enable and show lists, so a control named in both
    // ends up disabled. Passing -1 leaves extended read as the rfu step left it.
    applyChanges({}, {}, entry.disable, entry.thirdSpeed, -1);
    // Refinements apply in order, each choosing its then or otherwise changes. A later one
    // overrides an earlier one on the same control.
    for (const auto& r : entry.refinements) {
        const EntryChanges& c = conditionHolds(r.when) ? r.then : r.otherwise;
        applyChanges(c.captions, c.enable, c.disable, c.thirdSpeed, c.extendedRead);
    }
}

bool ParameterEditorModel::conditionHolds(const KeyCondition& c) const
{
    // Only the first kKeySearchLength characters of the release are searched, unlike the title
    // rules, which search the whole text.
    const std::string_view text = std::string_view(m_release).substr(0, kKeySearchLength);
    // An empty anyOf list matches any release.
    bool found = c.anyOf.empty();
    for (const auto& key : c.anyOf)
        found = found || text.find(key) != std::string_view::npos;
    if (!found) return false;
    // A condition with a date needs a parsed release date for which DateAfter holds.
    return !c.after || (m_date && DateAfter(*m_date, *c.after));
}

// Applies captions, then enables, then disables, so a control in both lists ends disabled.
// thirdSpeed only ever turns the third speed on: false leaves it unchanged. A negative
// extendedRead leaves the extended read setting unchanged.
void ParameterEditorModel::applyChanges(const std::vector<CaptionDesc>& captions,
                                        const std::vector<int>& enable, const std::vector<int>& disable,
                                        bool thirdSpeed, int extendedRead)
{
    for (const auto& c : captions) {
        setText(c.control, c.text);
        if (c.enable) enableCaption(c.control);
    }
    for (int c : enable)
        setEnabled(c, true);
    for (int c : disable)
        setEnabled(c, false);
    if (thirdSpeed) {
        m_thirdSpeed = true;
        if (m_d.keepsThirdSpeed) g_ThirdSpeedPresent = 1;
        // Each stepper speed pair register with three fields gets the control of its third field
        // enabled.
        for (const auto& r : m_d.registers)
            if (r.kind == RegisterKind::StepperSpeedPair && r.fields.size() == 3)
                setEnabled(m_d.fields.at(static_cast<size_t>(r.fields[2])).control, true);
    }
    if (extendedRead >= 0 && m_d.extendedValue.field >= 0) {
        m_extendedRead = extendedRead;
        g_ExtendedRead = extendedRead;
    }
}

void ParameterEditorModel::get()
{
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    // Descriptions with their own get steps run only those, with fresh flags. The extended value
    // is then read only if those steps include Modules.
    if (!m_d.getSteps.empty()) {
        bool releaseRead = false, modulesApplied = false;
        for (IdentityStep step : m_d.getSteps)
            runStep(step, &releaseRead, &modulesApplied);
        return;
    }
    readBlocks();
    // The affixer's value replaces what the block gave, also when the block did not come.
    if (m_d.extendedValue.field >= 0 && m_extendedRead == 1) readExtendedValue();
}

void ParameterEditorModel::readBlocks()
{
    // Each block is read and decoded on its own. A failure shows "No reply" and the remaining
    // blocks are still read.
    for (const auto& block : m_d.blocks) {
        if (ReadParameterBlock(block, m_d.addressing) == ReadOutcome::Ok)
            decodePage(block.page, g_ReplyBuffer, g_ReplyLength);
        else
            noteNoReply();
    }
}

// Returns the form listed for the current g_ModuleType. Otherwise it returns a default-constructed
// ModuleForm carrying only the register's own wire form.
ModuleForm ParameterEditorModel::formOf(const RegisterDesc& r) const
{
    for (const auto& f : r.moduleForms)
        if (f.type == g_ModuleType) return f;
    ModuleForm form;
    form.form = r.form;
    return form;
}

void ParameterEditorModel::decodePage(Page page, const uint8_t* block, uint32_t length)
{
    // Records whose id has no register on this page are skipped. Each decoded record marks its
    // register as read, which lets encode send stepper and byte-pair registers.
    for (const auto& rec : DecodeParameterRecords(block, length)) {
        const int r = FindRegister(m_d, page, rec.id);
        if (r < 0) continue;
        const auto& reg = m_d.registers[static_cast<size_t>(r)];
        switch (reg.kind) {
        case RegisterKind::Decimal: {
            const int f = reg.fields.at(0);
            if (m_d.fields.at(static_cast<size_t>(f)).kind == FieldKind::Signed) {
                // A Signed field takes the low 16 bits as int16, so a record value of 65535
                // becomes -1.
                setValue(f, static_cast<int16_t>(rec.value()));
                break;
            }
            uint32_t v = formOf(reg).form == WireForm::TwoDigits ? TwoDigitsFromRecord(rec.high, rec.low)
                                                                 : (rec.value() & reg.readMask);
            if (v == 0 && reg.zeroReadAsOne) v = 1;
            // An older firmware numbers the choice one lower than its buttons.
            if (reg.lowerBelowMinor > 0 && g_ChannelFirmwareVersion < reg.lowerBelowMinor) ++v;
            if (m_d.fields.at(static_cast<size_t>(f)).kind == FieldKind::Choice)
                setChoice(f, v);
            else
                setValue(f, v);
            break;
        }
        case RegisterKind::StepperSpeedPair: {
            const StepperSpeeds s = StepperSpeedsFromRecord(rec.high, rec.low);
            setValue(reg.fields.at(0), s.speed1);
            setValue(reg.fields.at(1), s.speed2);
            // Without a third speed, speed 3 is forced to 0 whatever the record holds.
            setValue(reg.fields.at(2), m_thirdSpeed ? s.speed3 : 0);
            break;
        }
        case RegisterKind::SerialNumber:
            if (m_d.serialField >= 0) setValue(m_d.serialField, rec.value());
            break;
        case RegisterKind::OffsetChoice: {
            // For high byte 0x81 and low byte 0x10, the offset is 1 * 256 + 16 = 272 and the
            // choice is 0x81 >> 6 = 2.
            uint32_t offset = (rec.high & 0x3Fu) * 256u + rec.low;
            if (offset == 0 && reg.zeroReadAsOne) offset = 1;
            setValue(reg.fields.at(0), offset);
            setValue(reg.fields.at(1), rec.high >> 6);
            break;
        }
        case RegisterKind::ByteHalves:
            // The low byte goes to the first field and the high byte to the second, each masked by
            // halfMask.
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
                    // A slot of width 3 gives mask 7.
                    const uint32_t mask = (1u << s.width) - 1u;
                    switch (s.kind) {
                    case SlotKind::Flag:
                        setValue(s.field, (byte >> s.shift) & 1u);
                        break;
                    case SlotKind::Speed:
                        // A speed is read from the whole byte, not from shifted bits.
                        setValue(s.field, SpeedFromByte(byte));
                        break;
                    case SlotKind::Choice:
                        setChoice(s.field, (byte >> s.shift) & mask);
                        break;
                    case SlotKind::Value:
                        setValue(s.field, (byte >> s.shift) & mask);
                        break;
                    }
                }
            };
            // firstIsHigh decides which record byte feeds the first slots.
            apply(reg.first, reg.firstIsHigh ? rec.high : rec.low);
            apply(reg.second, reg.firstIsHigh ? rec.low : rec.high);
            break;
        }
        }
        m_read[static_cast<size_t>(r)] = true;
    }
}

int64_t ParameterEditorModel::choiceCount(int field) const
{
    const auto& f = m_d.fields.at(static_cast<size_t>(field));
    // Radio buttons count first; otherwise the entries of the field's list control count. An
    // unknown control gives 0, so every value then counts as no selection.
    if (!f.radios.empty()) return static_cast<int64_t>(f.radios.size());
    const ControlDesc* box = FindControl(m_d, f.control);
    return box ? static_cast<int64_t>(box->entries.size()) : 0;
}

void ParameterEditorModel::setChoice(int field, int64_t v)
{
    // A choice the buttons or the list do not offer is no selection.
    setValue(field, v >= 0 && v < choiceCount(field) ? v : -1);
}

bool ParameterEditorModel::refuseNoChoice(int field)
{
    // Always returns false, so encode can return the refusal directly.
    ShowMessage(format("No choice selected for \"%s\": nothing was sent.", fieldLabel(field)),
                MsgIcon::Exclamation);
    return false;
}

bool ParameterEditorModel::refuseValue(int field, int64_t minValue, int64_t maxValue)
{
    char text[512];
    std::snprintf(text, sizeof text, "Value of \"%s\" out of range (%lld to %lld): nothing was sent.",
                  fieldLabel(field).c_str(), static_cast<long long>(minValue),
                  static_cast<long long>(maxValue));
    ShowMessage(text, MsgIcon::Exclamation);
    return false;
}

// Lists the fields a register carries from the board: its byte-slot fields or, for a stepper speed
// pair, its plain fields.
std::vector<int> ParameterEditorModel::boardFields(const RegisterDesc& r) const
{
    std::vector<int> fields;
    for (const auto* slots : {&r.first, &r.second})
        for (const auto& s : *slots)
            fields.push_back(s.field);
    if (r.kind == RegisterKind::StepperSpeedPair) {
        fields = r.fields;
        // Without a third speed, speed 3 carries nothing of the board's.
        if (!m_thirdSpeed && fields.size() == 3) fields.pop_back();
    }
    return fields;
}

bool ParameterEditorModel::registerFieldsEditable(const RegisterDesc& r) const
{
    for (int f : boardFields(r)) {
        const int control = m_d.fields.at(static_cast<size_t>(f)).control;
        // A field without a control (0) never blocks the register.
        if (control != 0 && !isEnabled(control)) return false;
    }
    return true;
}

bool ParameterEditorModel::refuseUnread(const RegisterDesc& r)
{
    ShowMessage("Register " + RegisterName(r.id) +
                    " was not read from this board, so its other settings are unknown: press Get "
                    "first. Nothing was sent.",
                MsgIcon::Exclamation);
    return false;
}

// Validates one register's fields and builds its set command; addressed says whether the command
// needs the set prefix. On a bad value it shows a message and returns false with nothing built.
// Several forms also rewrite fields to what is sent, such as 0 to 1, so the edits show what the
// board will hold.
bool ParameterEditorModel::encode(int r, std::vector<uint8_t>* command, bool* addressed)
{
    const auto& reg = m_d.registers[static_cast<size_t>(r)];
    const std::string name = RegisterName(reg.id);
    auto inRange = [&](int field, int64_t maxValue) {
        const int64_t v = value(field);
        return v >= 0 && v <= maxValue;
    };
    *addressed = true;
    switch (reg.kind) {
    case RegisterKind::Decimal: {
        const int f = reg.fields.at(0);
        const ModuleForm form = formOf(reg);
        *addressed = form.addressed;
        if (m_d.fields.at(static_cast<size_t>(f)).kind == FieldKind::Signed) {
            // A 16-bit signed register goes out as its unsigned 16 bits: -1 as 65535.
            if (value(f) < INT16_MIN || value(f) > INT16_MAX) return refuseValue(f, INT16_MIN, INT16_MAX);
            *command = *DecimalSetCommand(name, static_cast<uint16_t>(value(f)));
            return true;
        }
        if (m_d.fields.at(static_cast<size_t>(f)).kind == FieldKind::Choice &&
            (value(f) < 0 || value(f) >= choiceCount(f)))
            return refuseNoChoice(f);
        switch (form.form) {
        case WireForm::Decimal5: {
            // The limit is the smaller of the register's maximum and the largest decimal command
            // value.
            const uint32_t limit = std::min(reg.maxValue, kMaxDecimalCommandValue);
            if (!inRange(f, limit)) return refuseValue(f, 0, limit);
            *command = *DecimalSetCommand(name, static_cast<uint32_t>(value(f)));
            return true;
        }
        case WireForm::RawWord: {
            const uint32_t limit = std::min<uint32_t>(reg.maxValue, 0xFFFF);
            if (!inRange(f, limit)) return refuseValue(f, 0, limit);
            // The zero is rewritten before the command is built, so the field and the command
            // agree.
            if (value(f) == 0 && form.zeroSentAsOne) setValue(f, 1);
            *command = RawWordCommand(name, static_cast<uint16_t>(value(f)));
            return true;
        }
        case WireForm::TwoDigits:
            if (!inRange(f, 99)) return refuseValue(f, 0, 99);
            if (value(f) == 0 && form.zeroSentAsOne) setValue(f, 1);
            *command = *ShortSetCommand(name, static_cast<uint32_t>(value(f)), 2);
            return true;
        case WireForm::OneDigit: {
            int64_t sent = value(f);
            // The stored choice stays; only the wire carries the older numbering.
            if (reg.lowerBelowMinor > 0 && g_ChannelFirmwareVersion < reg.lowerBelowMinor) {
                if (sent == 0) {
                    char text[512];
                    std::snprintf(text, sizeof text,
                                  "\"%s\" is not offered by firmware version %d: nothing was sent.",
                                  fieldLabel(f).c_str(), g_ChannelFirmwareVersion);
                    ShowMessage(text, MsgIcon::Exclamation);
                    return false;
                }
                --sent;
            }
            // After the lowering, the single digit must be 0 to 9.
            if (sent < 0 || sent > 9) return refuseValue(f, 0, 9);
            *command = *ShortSetCommand(name, static_cast<uint32_t>(sent), 1);
            return true;
        }
        }
        // Reached only for a wire form none of the cases handle: no message, nothing sent.
        return false;
    }
    case RegisterKind::StepperSpeedPair: {
        // A register never read is refused only when some of its board fields are disabled. Those
        // values cannot come from the technician and are unknown from the board.
        if (!m_read[static_cast<size_t>(r)] && !registerFieldsEditable(reg)) return refuseUnread(reg);
        for (int f : reg.fields)
            if (!inRange(f, kMaxSpeed)) return refuseValue(f, 0, kMaxSpeed);
        const int s1 = reg.fields.at(0), s2 = reg.fields.at(1), s3 = reg.fields.at(2);
        // A speed of 0 goes out, and then shows, as 1.
        for (int f : {s1, s2})
            if (value(f) == 0) setValue(f, 1);
        // Speed 3 is raised from 0 to 1 only when the register asks for it.
        if (value(s3) == 0 && reg.thirdSpeedZeroSentAsOne) setValue(s3, 1);
        const SpeedPairBytes bytes =
            StepperSpeedPair({static_cast<uint32_t>(value(s1)), static_cast<uint32_t>(value(s2)),
                              static_cast<uint32_t>(value(s3))});
        const uint8_t second = ReplaceLineFeed(bytes.second, reg.lineFeed, m_thirdSpeed);
        // A replaced line feed carries other low bits of speed 3: the edit shows what the
        // board will hold, not a value that was never sent.
        if (second != bytes.second && m_thirdSpeed)
            setValue(s3, StepperSpeedsFromRecord(bytes.first, second).speed3);
        *command = BytePairSetCommand(name, bytes.first, second);
        return true;
    }
    case RegisterKind::OffsetChoice: {
        const int offset = reg.fields.at(0), choice = reg.fields.at(1);
        // The offset and choice are packed as choice * 16384 + offset; choice 2 with offset 272
        // gives 33040, the record decodePage splits back into the same pair.
        if (!inRange(offset, kMaxOffset)) return refuseValue(offset, 0, kMaxOffset);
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
        if (!inRange(low, reg.halfMask)) return refuseValue(low, 0, reg.halfMask);
        if (!inRange(high, reg.halfMask)) return refuseValue(high, 0, reg.halfMask);
        // When both halves are zero, highWhenBothZero is set first, and only then are the
        // at-least-one rules applied. The command carries high * 256 + low, so high 2 and low 5
        // give 517.
        if (value(low) == 0 && value(high) == 0 && reg.highWhenBothZero != 0)
            setValue(high, reg.highWhenBothZero);
        if (value(low) == 0 && reg.lowAtLeastOne) setValue(low, 1);
        if (value(high) == 0 && reg.highAtLeastOne) setValue(high, 1);
        *command = *DecimalSetCommand(name, static_cast<uint32_t>(value(high) * 256 + value(low)));
        return true;
    }
    case RegisterKind::BytePair: {
        if (!m_read[static_cast<size_t>(r)] && !registerFieldsEditable(reg)) return refuseUnread(reg);
        // Every slot is checked before any byte is packed, so a refusal leaves the speed fields
        // unchanged. Flags are not checked: only value 1 sets a bit.
        for (const auto* slots : {&reg.first, &reg.second})
            for (const auto& s : *slots) {
                if (s.kind == SlotKind::Speed && !inRange(s.field, kMaxSpeed))
                    return refuseValue(s.field, 0, kMaxSpeed);
                if (s.kind == SlotKind::Choice && !inRange(s.field, (1 << s.width) - 1))
                    return refuseNoChoice(s.field);
                if (s.kind == SlotKind::Value && !inRange(s.field, (1 << s.width) - 1))
                    return refuseValue(s.field, 0, (1 << s.width) - 1);
            }
        auto pack = [&](const std::vector<ByteSlot>& slots) {
            // Each byte starts with its top bit set, and the slot bits are ORed in at their
            // shifts.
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
                case SlotKind::Value:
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
    // A button of no register returns false without a message. When encode refuses, the port is
    // not purged and nothing is sent.
    const int r = FindRegisterBySetButton(m_d, button);
    if (r < 0) return false;
    std::vector<uint8_t> command;
    bool addressed = true;
    if (!encode(r, &command, &addressed)) return false;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    // The result is the send result. Unaddressed forms go out with an empty prefix.
    return SendRegisterCommand(command, addressed ? SetPrefix(m_d.addressing) : std::string());
}

bool ParameterEditorModel::runAction(int button)
{
    const ActionButtonDesc* a = FindAction(m_d, button);
    // A button with no action description returns false.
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
        // A field index below 0 takes the reading nowhere and still reports success.
        if (a->field >= 0) setValue(a->field, reading);
        return true;
    }
    case ActionKind::MeasureScanValues: {
        PurgeComPort(g_ComHandle);
        ClearStatusText();
        uint8_t foil = 0, label = 0;
        if (MeasureScanValues(a->request, &foil, &label) != ReadOutcome::Ok) {
            noteNoReply();
            return false;
        }
        // An action with no field sets both scan values; otherwise only the matching scan field is
        // set.
        if ((a->field < 0 || a->field == m_d.scanFoilField) && m_d.scanFoilField >= 0)
            setValue(m_d.scanFoilField, foil);
        if ((a->field < 0 || a->field == m_d.scanLabelField) && m_d.scanLabelField >= 0)
            setValue(m_d.scanLabelField, label);
        return true;
    }
    case ActionKind::Unlock: {
        PurgeComPort(g_ComHandle);
        ClearStatusText();
        const bool ok =
            SendRegisterCommand(FrameRequest(ReqUnlock.text, FRAMING_NUL), SetPrefix(m_d.addressing));
        // The unlock button is disabled and hidden whether or not the send succeeded.
        setEnabled(a->control, false);
        setShown(a->control, false);
        return ok;
    }
    }
    // Reached only for an action kind none of the cases handle.
    return false;
}
