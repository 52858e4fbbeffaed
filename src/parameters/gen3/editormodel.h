#pragma once
#include "editordescription.h"
#include "parameterio.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The earlier controllers' module flags, program-wide as the editors keep them after they
// close: 1 while the module shown has a third stepper speed; the extended-read level of
// an affixer (0 none, 1 its value comes from "F4", 2 it is in the block).
extern int g_ThirdSpeedPresent;
extern int g_ExtendedRead;
// The minor version of the card channel's firmware (the two digits after the point of its
// release text), kept from the last release read.
extern int g_ChannelFirmwareVersion;

// The colours of one value edit, in the 0x00BBGGRR form of g_ColorTable.
struct EditColours {
    bool framework = true; // no colours of our own
    uint32_t background = 0;
    uint32_t text = 0;
};

// What the controls hold when a handler takes them into the fields.
struct ControlInput {
    std::map<int, std::string> edits; // edit id -> text (cp1252)
    std::map<int, int> checks;        // check box id -> 0/1
    std::map<int, int> choices;       // field index of a radio group -> selected index or -1
};

// The engine of every parameter editor, of both generations: the fields, captions and
// enabled states of one editor run, and its exchanges with the board (start-up, Get, Set,
// Scan, Unlock). Plain C++: a dialog shows what the model holds and forwards its buttons.
class ParameterEditorModel {
public:
    explicit ParameterEditorModel(const EditorDescription& description);

    const EditorDescription& description() const { return m_d; }

    // Fields.
    int64_t value(int field) const { return m_values.at(static_cast<size_t>(field)); }
    void setValue(int field, int64_t v) { m_values.at(static_cast<size_t>(field)) = v; }
    const std::string& releaseText() const { return m_release; }
    // Also takes the release date from it (for editors with date rules).
    void setReleaseText(const std::string& t);
    const std::optional<ReleaseDate>& releaseDate() const { return m_date; }
    // The module's third stepper speed and extended-read level as its key entry set them.
    bool thirdSpeed() const { return m_thirdSpeed; }
    int extendedRead() const { return m_extendedRead; }
    uint32_t serialNumber() const;
    int64_t counter() const;
    // The text a field's control shows.
    std::string displayText(int field) const;
    // The field bound to an edit or check box, -1 when none.
    int fieldOfControl(int control) const;

    // Controls.
    std::string text(int control) const;
    void setText(int control, const std::string& t) { m_texts[control] = t; }
    bool isEnabled(int control) const;
    bool isShown(int control) const;
    const std::string& windowTitle() const { return m_title; }
    EditColours colours(int field) const;
    // Name of a field for messages: its caption, or its template name while it reads "rfu".
    std::string fieldLabel(int field) const;

    // Takes the controls into the fields in data-exchange order (only the fields in `only`
    // when given). On the first value that does not parse or leaves its range, shows the
    // framework's message ("Enter a positive integer." / "Enter an integer." / "Enter an
    // integer between %1 and %2."); that field and those after it keep their values.
    // False then.
    bool takeControls(const ControlInput& input, const std::vector<int>* only = nullptr);
    // The fields of the register that Set button `button` writes (empty for another button).
    std::vector<int> registerFieldsOf(int button) const;

    // Start-up: colour table, purge, identity, title, "rfu" step, key table, both pages.
    void startUp();
    // Get: purge, message line cleared, both pages read and decoded.
    void get();
    // Reads the pages (no purge) and decodes complete blocks into the fields.
    void readBlocks();
    // The value the board reports on its own ("F4") into its field.
    void readExtendedValue();
    // The register written by Set button `button`: validates, encodes, writes. False and
    // nothing sent when a value does not fit (message names the field), when a half that
    // the technician cannot edit was never read from this board, or for an unknown button.
    bool set(int button);
    // The Scan, Unlock and other optional buttons.
    bool runAction(int button);

    // Decodes the records of one page's block into the fields.
    void decodePage(Page page, const uint8_t* block, uint32_t length);
    bool registerRead(int reg) const { return m_read.at(static_cast<size_t>(reg)); }

    // Applies a release text's module entry (the "rfu" step first). Public for tests.
    void applyRfuStep();
    void applyKeyTable();

    // Whether start-up has run (a dialog may show before it).
    bool startedUp() const { return m_startedUp; }

private:
    void setEnabled(int control, bool on) { m_enabled[control] = on; }
    void setShown(int control, bool on) { m_shown[control] = on; }
    void enableCaption(int control);
    void applyModules(bool releaseRead);
    void applyChanges(const std::vector<CaptionDesc>& captions, const std::vector<int>& enable,
                      const std::vector<int>& disable, bool thirdSpeed, int extendedRead);
    bool conditionHolds(const KeyCondition& c) const;
    void readCounter();
    void runStep(IdentityStep step, bool* releaseRead, bool* modulesApplied);
    void readScanValues();
    void readCardCounter();
    bool refuseNoChoice(int field);
    int64_t choiceCount(int field) const;
    void setChoice(int field, int64_t v);
    ModuleForm formOf(const RegisterDesc& r) const;
    bool encode(int reg, std::vector<uint8_t>* command, bool* addressed);
    bool refuseValue(int field, int64_t minValue, int64_t maxValue);
    void noteNoReply();
    std::vector<int> boardFields(const RegisterDesc& r) const;
    bool registerFieldsEditable(const RegisterDesc& r) const;
    bool refuseUnread(const RegisterDesc& r);

    const EditorDescription& m_d;
    std::vector<int64_t> m_values;
    std::string m_release;
    std::optional<ReleaseDate> m_date;
    bool m_thirdSpeed = false;
    int m_extendedRead = 0;
    bool m_extendedTaken = false; // the last extended read gave a value
    std::map<int, std::string> m_texts;
    std::map<int, bool> m_enabled;
    std::map<int, bool> m_shown;
    std::vector<bool> m_read;
    std::string m_title;
    bool m_startedUp = false;
};

// Writes the fifteen colour slots the parameter editors use into g_ColorTable.
void WriteEditorColours();
