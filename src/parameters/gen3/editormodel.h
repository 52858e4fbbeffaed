#pragma once
#include "editordescription.h"
#include "parameterio.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// The engine of every generation-3 parameter editor: the fields, captions and enabled
// states of one editor run, and its exchanges with the board (start-up, Get, Set, Scan,
// Unlock). Plain C++: a dialog shows what the model holds and forwards its buttons.
class ParameterEditorModel {
public:
    explicit ParameterEditorModel(const EditorDescription& description);

    const EditorDescription& description() const { return m_d; }

    // Fields.
    int64_t value(int field) const { return m_values.at(static_cast<size_t>(field)); }
    void setValue(int field, int64_t v) { m_values.at(static_cast<size_t>(field)) = v; }
    const std::string& releaseText() const { return m_release; }
    void setReleaseText(const std::string& t) { m_release = t; }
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

    // Takes the controls into the fields in data-exchange order. On the first value that
    // does not parse, shows the framework's message ("Enter a positive integer." /
    // "Enter an integer."); the fields after it keep their values. False then.
    bool takeControls(const ControlInput& input);

    // Start-up: colour table, purge, identity, title, "rfu" step, key table, both pages.
    void startUp();
    // Get: purge, message line cleared, both pages read and decoded.
    void get();
    // Reads both pages (no purge) and decodes complete blocks into the fields.
    void readBlocks();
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
    bool encode(int reg, std::vector<uint8_t>* command);
    bool refuseValue(int field, uint32_t maxValue);
    void noteNoReply();
    bool registerFieldsEditable(const RegisterDesc& r) const;

    const EditorDescription& m_d;
    std::vector<int64_t> m_values;
    std::string m_release;
    std::map<int, std::string> m_texts;
    std::map<int, bool> m_enabled;
    std::map<int, bool> m_shown;
    std::vector<bool> m_read;
    std::string m_title;
    bool m_startedUp = false;
};

// Writes the fifteen colour slots the parameter editors use into g_ColorTable.
void WriteEditorColours();
