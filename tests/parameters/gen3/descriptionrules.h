/*
 * Defines a parameterized fixture whose parameter points to one EditorDescription; each TEST_P
 * checks one group of rules through d(), and each family instantiates the suite over its own
 * descriptions. The helpers find a control by id with FindControl, which returns nullptr for an id
 * that does not exist. They also gather every field a register carries (its listed fields plus the
 * slots packed into its first and second bytes) and decide whether an id captions a field directly
 * or as a radio button. Failures stream in the class, field or register name, so one run lists
 * every broken entry; an ASSERT is used only where a pointer or index is used next.
 */
#pragma once
// The rules every editor description keeps, whichever generation it belongs to: keys
// reachable, controls and fields that exist, each field carried by one register and
// exchanged once, sheet rows that name what exists. Instantiated over each family's list
// of descriptions.
#include "editordescription.h"
#include "moduletypes.h"
#include "parametercodecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace descriptionrules {

// A key that contains an earlier key can never be chosen.
template <typename Keys> void expectEveryKeyReachable(const Keys& keys, const std::string& table)
{
    // Every pair is compared once, with i before j. With "Omron" listed before "Omron X" the
    // second key contains the first and fails, while the reverse order passes.
    for (size_t j = 0; j < keys.size(); ++j)
        for (size_t i = 0; i < j; ++i)
            EXPECT_EQ(keys[j].find(keys[i]), std::string::npos)
                << table << ": \"" << keys[j] << "\" is hidden behind \"" << keys[i] << "\"";
}

class DescriptionRules : public testing::TestWithParam<const EditorDescription*> {
protected:
    const EditorDescription& d() const { return *GetParam(); }
    const ControlDesc* control(int id) const { return FindControl(d(), id); }
    bool isCaptionOfAField(int id) const
    {
        for (const auto& f : d().fields) {
            if (f.caption == id) return true;
            // A radio button captions its choice.
            if (std::find(f.radios.begin(), f.radios.end(), id) != f.radios.end()) return true;
        }
        return false;
    }
    // Duplicates are kept, so a field listed both plainly and in a slot counts twice in carriedBy
    // and fails the one-register rule.
    std::vector<int> registerFields(const RegisterDesc& r) const
    {
        std::vector<int> fields = r.fields;
        for (const auto* slots : {&r.first, &r.second})
            for (const auto& s : *slots)
                fields.push_back(s.field);
        return fields;
    }
};

TEST_P(DescriptionRules, EveryModuleKeyIsReachableAndNamesAModule)
{
    std::vector<std::string> keys;
    for (const auto& e : d().keys.entries) {
        EXPECT_FALSE(e.key.empty());
        EXPECT_LT(e.type, kModuleTypeCount) << e.key;
        keys.push_back(e.key);
    }
    expectEveryKeyReachable(keys, d().className);
}

// Id 0 is left out of the uniqueness check; the field checks below also treat 0 as no control.
TEST_P(DescriptionRules, ControlIdsAreUniqueAndEveryReferencedControlExists)
{
    std::set<int> ids;
    for (const auto& c : d().controls)
        if (c.id != 0) {
            EXPECT_TRUE(ids.insert(c.id).second) << "control " << c.id << " twice";
        }
    for (const auto& f : d().fields) {
        if (f.control != 0) {
            EXPECT_NE(control(f.control), nullptr) << f.name;
        }
        if (f.caption != 0) {
            EXPECT_NE(control(f.caption), nullptr) << f.name;
        }
        if (f.setButton != 0) {
            EXPECT_NE(control(f.setButton), nullptr) << f.name;
        }
        for (int r : f.radios) {
            // ASSERT rather than EXPECT because the next line dereferences the result.
            ASSERT_NE(control(r), nullptr) << f.name;
            EXPECT_EQ(control(r)->kind, ControlKind::Radio);
        }
    }
    for (const auto& r : d().registers)
        for (int b : r.setButtons) {
            ASSERT_NE(control(b), nullptr) << RegisterName(r.id);
            EXPECT_EQ(control(b)->kind, ControlKind::Button);
        }
    for (const auto& a : d().actions)
        EXPECT_NE(control(a.control), nullptr);
    for (int b : {d().getButton, d().saveButton, d().printButton, d().okButton})
        EXPECT_NE(control(b), nullptr) << b;
}

TEST_P(DescriptionRules, EveryCaptionOfTheKeyTableCaptionsAnExistingField)
{
    auto check = [&](const CaptionDesc& c, const std::string& key) {
        EXPECT_TRUE(isCaptionOfAField(c.control)) << key << ": control " << c.control << " captions no field";
        EXPECT_FALSE(c.text.empty()) << key;
        EXPECT_NE(c.text, "rfu") << key;
    };
    for (const auto& e : d().keys.entries) {
        std::set<int> captioned;
        for (const auto& c : e.captions) {
            check(c, e.key);
            // One entry may not caption the same control twice, and a caption marked subKey needs
            // the entry to carry a subKey.
            EXPECT_TRUE(captioned.insert(c.control).second) << e.key << ": control " << c.control << " twice";
            if (c.subKey) {
                EXPECT_FALSE(e.subKey.empty()) << e.key;
            }
        }
        for (int id : e.enable)
            EXPECT_NE(control(id), nullptr) << e.key;
        for (int id : e.disable)
            EXPECT_NE(control(id), nullptr) << e.key;
        // A refinement tests something and changes something; its captions may replace
        // the entry's own.
        for (const auto& r : e.refinements) {
            // A refinement must test something: either a non-empty anyOf or the after condition.
            EXPECT_TRUE(!r.when.anyOf.empty() || r.when.after) << e.key;
            for (const auto* changes : {&r.then, &r.otherwise}) {
                for (const auto& c : changes->captions)
                    check(c, e.key);
                for (int id : changes->enable)
                    EXPECT_NE(control(id), nullptr) << e.key;
                for (int id : changes->disable)
                    EXPECT_NE(control(id), nullptr) << e.key;
                // A branch asking for an extended read (0 or more) needs the editor to have an
                // extended value field, that is, extendedValue.field of 0 or more.
                if (changes->extendedRead >= 0) {
                    EXPECT_GE(d().extendedValue.field, 0)
                        << e.key << " sets an extended read the editor lacks";
                }
            }
        }
        for (int id : e.show) {
            // An id an entry shows must be either an optional action button or a control that
            // starts hidden.
            const bool hidden = control(id) && control(id)->startsHidden;
            EXPECT_TRUE(FindAction(d(), id) != nullptr || hidden)
                << e.key << ": " << id << " is no optional button and not hidden";
        }
    }
    for (const auto& c : d().keys.noKeyCaptions)
        check(c, "(no key)");
}

TEST_P(DescriptionRules, EveryFieldIsCarriedByItsRegisterAndExchanged)
{
    std::map<int, int> carriedBy; // field -> register count
    // Keyed on page and id together, so the same id may appear once on each page.
    std::set<std::pair<int, uint8_t>> ids;
    for (const auto& r : d().registers) {
        EXPECT_TRUE(ids.insert({static_cast<int>(r.page), r.id}).second) << RegisterName(r.id) << " twice";
        // Two pages split the ids; a board of one block keeps every id in it.
        if (d().blocks.size() > 1) {
            // With more than one block, exactly the 0xE_ ids belong to the Integer page: 0xE3 is
            // on it, 0xD5 is not.
            EXPECT_EQ(r.page == Page::Integer, (r.id & 0xF0) == 0xE0) << RegisterName(r.id);
        }
        // Only a serial-number register may go without a Set button.
        if (r.kind != RegisterKind::SerialNumber) {
            EXPECT_FALSE(r.setButtons.empty()) << RegisterName(r.id);
        }
        for (int f : registerFields(r)) {
            ASSERT_GE(f, 0);
            ASSERT_LT(f, static_cast<int>(d().fields.size()));
            ++carriedBy[f];
        }
        // Packed bytes keep bit 7 for the constant 1 and never overlap.
        for (const auto* slots : {&r.first, &r.second}) {
            unsigned used = 0;
            for (const auto& s : *slots) {
                // Mask of the slot: width 3 at shift 4 gives 0x70. It must miss every earlier slot
                // in the same byte and must not touch 0x80.
                const unsigned bits = ((1u << s.width) - 1u) << s.shift;
                EXPECT_EQ(used & bits, 0u) << RegisterName(r.id);
                EXPECT_EQ(bits & 0x80u, 0u) << RegisterName(r.id);
                used |= bits;
            }
        }
    }
    // A multiset, so a field listed twice in exchangeOrder counts 2 and fails.
    std::multiset<int> exchanged(d().exchangeOrder.begin(), d().exchangeOrder.end());
    for (size_t i = 0; i < d().fields.size(); ++i) {
        const int f = static_cast<int>(i);
        const bool identity = f == d().releaseField || f == d().counterField || f == d().serialField;
        EXPECT_EQ(exchanged.count(f), 1u) << d().fields[i].name;
        // What the board reports on its own is carried by no register.
        if (d().fields[i].readOnly) {
            EXPECT_EQ(carriedBy[f], 0) << d().fields[i].name;
            continue;
        }
        if (identity) continue;
        EXPECT_EQ(carriedBy[f], 1) << d().fields[i].name << " is carried by " << carriedBy[f] << " registers";
        // The Set button enabled with a field writes the register that carries it.
        if (d().fields[i].setButton != 0) {
            // A negative result means no register lists this Set button.
            const int r = FindRegisterBySetButton(d(), d().fields[i].setButton);
            ASSERT_GE(r, 0) << d().fields[i].name;
            const auto fields = registerFields(d().registers[static_cast<size_t>(r)]);
            EXPECT_NE(std::find(fields.begin(), fields.end(), f), fields.end()) << d().fields[i].name;
        }
    }
}

TEST_P(DescriptionRules, PoliciesNameWhatExists)
{
    for (int id : d().rfuKeeps)
        EXPECT_NE(control(id), nullptr) << id;
    const int fieldCount = static_cast<int>(d().fields.size());
    // Only an upper bound is checked here; a negative field is the "no extended value" case tested
    // above.
    EXPECT_LT(d().extendedValue.field, fieldCount);
    EXPECT_FALSE(d().blocks.empty());
    for (const auto& b : d().blocks) {
        EXPECT_FALSE(b.plain.empty());
        EXPECT_FALSE(b.shared.empty());
    }
    for (const auto& r : d().registers) {
        // A stepper speed pair register must list exactly three fields.
        if (r.kind == RegisterKind::StepperSpeedPair) {
            EXPECT_EQ(r.fields.size(), 3u) << RegisterName(r.id);
        }
        // Module forms may appear only on decimal registers, and each form's type must lie below
        // kModuleTypeCount.
        if (!r.moduleForms.empty()) {
            EXPECT_EQ(r.kind, RegisterKind::Decimal) << RegisterName(r.id);
        }
        for (const auto& m : r.moduleForms)
            EXPECT_LT(m.type, kModuleTypeCount) << RegisterName(r.id);
    }
    // A field starts inside the range its exchange holds it to, or at 0 for nothing read yet.
    for (const auto& f : d().fields)
        if (f.range && f.start != 0) {
            EXPECT_LE(f.range->min, f.start) << f.name;
            EXPECT_GE(f.range->max, f.start) << f.name;
        }
    // The identity steps come once each; the counter rule's module types exist.
    std::set<IdentityStep> steps(d().identity.begin(), d().identity.end());
    // The set drops repeats, so differing sizes mean a step is listed twice.
    EXPECT_EQ(steps.size(), d().identity.size());
    for (ModuleType t : d().counterRule.alwaysFor)
        EXPECT_LT(t, kModuleTypeCount);
}

TEST_P(DescriptionRules, SheetRowsNameExistingCaptionsAndFields)
{
    const auto fixedText = [](RowKind k) {
        return k == RowKind::FixedValue || k == RowKind::FixedEntry || k == RowKind::FixedFlag;
    };
    for (const auto& section : d().sheet) {
        // Only a sheet of fixed texts goes without headings.
        if (d().sheetTitle.empty()) {
            EXPECT_FALSE(section.heading.empty());
        }
        for (const auto& row : section.rows) {
            // Fixed-text rows need a prefix and a field within range, and a FixedEntry's field
            // must use a combo box. They then skip the caption checks below.
            if (fixedText(row.kind)) {
                EXPECT_FALSE(row.prefix.empty());
                ASSERT_GE(row.field, 0);
                ASSERT_LT(row.field, static_cast<int>(d().fields.size()));
                if (row.kind == RowKind::FixedEntry) {
                    const ControlDesc* box = control(d().fields[static_cast<size_t>(row.field)].control);
                    ASSERT_NE(box, nullptr);
                    EXPECT_EQ(box->kind, ControlKind::ComboBox);
                }
                continue;
            }
            // ChoiceLine rows are not checked for caption or field; every other row needs an
            // existing caption and a field index below the count.
            if (row.kind != RowKind::ChoiceLine) {
                EXPECT_NE(control(row.caption), nullptr);
            }
            if (row.kind != RowKind::ChoiceLine) {
                EXPECT_LT(row.field, static_cast<int>(d().fields.size()));
            }
            // A ThirdSpeed row needs a fallback field within range.
            if (row.kind == RowKind::ThirdSpeed) {
                EXPECT_GE(row.fallbackField, 0);
                EXPECT_LT(row.fallbackField, static_cast<int>(d().fields.size()));
            }
            if (row.kind == RowKind::ChoiceValue || row.kind == RowKind::ChoiceLine) {
                // at() throws on an index out of range, which fails the test instead of reading
                // past the fields.
                EXPECT_EQ(d().fields.at(static_cast<size_t>(row.choiceField)).kind, FieldKind::Choice);
            }
        }
    }
}

} // namespace descriptionrules
