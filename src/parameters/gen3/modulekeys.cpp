/*
 * Matches key tables against a module's release text, reading only its first kKeySearchLength
 * characters; an empty key or sub-key never matches.
 */
#include "modulekeys.h"

namespace {
std::string_view searched(std::string_view text)
{
    // substr clamps the length, so a shorter text is searched whole.
    return text.substr(0, kKeySearchLength);
}
} // namespace

int FindModuleEntry(const KeyTable& table, std::string_view releaseText)
{
    const auto text = searched(releaseText);
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const auto& key = table.entries[i].key;
        // The first hit in table order wins, so a key contained in another key must come after it
        // to let the longer one match.
        if (!key.empty() && text.find(key) != std::string_view::npos) return static_cast<int>(i);
    }
    return -1;
}

bool SubKeyApplies(const ModuleEntry& entry, std::string_view releaseText)
{
    return !entry.subKey.empty() && searched(releaseText).find(entry.subKey) != std::string_view::npos;
}
