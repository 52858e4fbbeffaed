/*
 * Cuts incoming bytes into line entries and lets a mirror copy each change to a view. addChunk
 * continues or appends lines, drops the oldest entries past kMaxEntries and raises the revision.
 * sync compares entry numbers (firstId plus position) with what the view already holds, then
 * removes, replaces and appends only what differs. reset marks the view as emptied after both were
 * cleared.
 */
#include "replylist.h"

void ReplyList::addChunk(const uint8_t* data, size_t count)
{
    // A line that was still coming goes on in its entry.
    std::string* line = m_lastUnfinished ? &m_entries.back() : nullptr;
    bool changed = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = data[i];
        if (b == 0x00 || b == 0x03 || b == 0x0A) {
            // A terminator with no line open still makes an entry: "A\n\n" gives "A" and an empty
            // line.
            if (!line) m_entries.emplace_back();
            line = nullptr;
            changed = true;
            continue;
        }
        if (!line) {
            line = &m_entries.emplace_back();
            changed = true;
        }
        // Bytes past kMaxLine are dropped and do not count as a change.
        if (line->size() < kMaxLine) {
            line->push_back(b < 0x20 ? '.' : static_cast<char>(b));
            changed = true;
        }
    }
    m_lastUnfinished = line != nullptr;
    while (m_entries.size() > kMaxEntries) {
        m_entries.pop_front();
        // Each dropped entry advances firstId, so the kept entries keep their numbers.
        ++m_firstId;
    }
    if (changed) ++m_revision;
}

void ReplyList::clear()
{
    // Numbering continues after a clear, so a mirror sees every old entry as dropped.
    m_firstId += m_entries.size();
    m_entries.clear();
    m_lastUnfinished = false;
    ++m_revision;
}

bool ReplyListMirror::sync(const ReplyList& list, ReplyListView& view)
{
    if (list.revision() == m_revision) return false;
    m_revision = list.revision();
    // View rows whose entries the list has dropped are removed from the front.
    while (m_count > 0 && m_firstId < list.firstId()) {
        view.removeFirst();
        ++m_firstId;
        --m_count;
    }
    // An empty view starts at the list's first kept entry.
    if (m_count == 0) m_firstId = list.firstId();
    // Only a line that was still coming can have changed since it was shown.
    if (m_lastUnfinished && m_count > 0)
        view.replaceLast(list.entries()[static_cast<size_t>(m_firstId + m_count - 1 - list.firstId())]);
    const uint64_t end = list.firstId() + list.entries().size();
    for (uint64_t id = m_firstId + m_count; id < end; ++id) {
        view.append(list.entries()[static_cast<size_t>(id - list.firstId())]);
        ++m_count;
    }
    m_lastUnfinished = list.lastUnfinished();
    return true;
}

void ReplyListMirror::reset(const ReplyList& list)
{
    // Numbering resumes after the list's current last entry, so only entries added later are
    // appended.
    m_firstId = list.firstId() + list.entries().size();
    m_count = 0;
    m_lastUnfinished = false;
    m_revision = list.revision();
}
