#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// How a motor check names the lines of the module a board identifies as. Keys are
// searched case-sensitively anywhere in the identity; the first entry whose key occurs
// is the only one that applies.

// A line and its new label; a line with direction has one text per direction.
struct LineName {
    uint8_t line;
    const char* text;          // the label of a line without direction, or the cw label
    const char* ccw = nullptr; // the ccw label of a line with direction
};

// A further key tested only inside its entry. Refinements form chains: one marked
// `otherwise` is tested only when no refinement of its chain has applied so far; one
// without a key applies whenever it is reached.
struct KeyRefinement {
    const char* key = nullptr;
    bool otherwise = false;
    std::vector<LineName> named;
    std::vector<uint8_t> disabled;
    std::vector<uint8_t> withdrawn; // lines of the entry that keep their defaults instead
};

struct ModuleKeyEntry {
    std::vector<const char*> keys; // the entry applies when any of them occurs
    std::vector<LineName> named;   // each named line (each direction) becomes in use
    std::vector<uint8_t> disabled; // the buttons of these lines are disabled
    std::vector<uint8_t> released; // in-use flags set back to 0, labels unchanged
    std::vector<KeyRefinement> refinements;
};

using ModuleKeyTable = std::vector<ModuleKeyEntry>;

// What the table says for one identity.
struct KeyMatch {
    int entry = -1;                    // index of the entry that applied, -1 for none
    std::map<uint8_t, LineName> named; // by line number
    std::set<uint8_t> disabled;
    std::set<uint8_t> released;
};

// The identity is searched in its first 255 characters.
constexpr size_t kKeySearchLength = 255;

KeyMatch MatchModuleKeys(const ModuleKeyTable& table, std::string_view identity);
