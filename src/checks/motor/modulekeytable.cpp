/*
 * Finds the first table entry whose key occurs in a module identity and gathers its named,
 * disabled and released lines, then lets the entry's refinements withdraw, rename or disable
 * further lines.
 */
#include "modulekeytable.h"

#include <algorithm>

namespace {

bool contains(std::string_view text, const char* key)
{
    return key && text.find(key) != std::string_view::npos;
}

void addNames(KeyMatch& match, const std::vector<LineName>& names)
{
    for (const auto& n : names)
        match.named[n.line] = n;
}

} // namespace

KeyMatch MatchModuleKeys(const ModuleKeyTable& table, std::string_view identity)
{
    const std::string_view text = identity.substr(0, std::min(identity.size(), kKeySearchLength));
    KeyMatch match;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& entry = table[i];
        bool found = false;
        for (const char* key : entry.keys)
            found = found || contains(text, key);
        if (!found) continue;

        match.entry = static_cast<int>(i);
        addNames(match, entry.named);
        match.disabled.insert(entry.disabled.begin(), entry.disabled.end());
        match.released.insert(entry.released.begin(), entry.released.end());
        bool chainApplied = false;
        // Example: A with key "X", then B and C marked otherwise, C without a key: "X" found
        // applies A and skips B and C; otherwise B is tested, and C applies when neither did.
        for (const auto& r : entry.refinements) {
            if (!r.otherwise)
                chainApplied = false;
            else if (chainApplied)
                continue;
            if (r.key && !contains(text, r.key)) continue;
            chainApplied = true;
            for (uint8_t line : r.withdrawn)
                match.named.erase(line);
            // Later names for the same line replace earlier ones, since addNames writes by line
            // number.
            addNames(match, r.named);
            match.disabled.insert(r.disabled.begin(), r.disabled.end());
        }
        break;
    }
    return match;
}
