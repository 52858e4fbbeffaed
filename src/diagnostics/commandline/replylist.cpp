#include "replylist.h"

void ReplyList::addChunk(const uint8_t* data, size_t count)
{
    std::string line;
    if (m_lastUnfinished && !m_entries.empty()) {
        line = std::move(m_entries.back());
        m_entries.pop_back();
    }
    m_lastUnfinished = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = data[i];
        if (b == 0x00 || b == 0x03 || b == 0x0A) {
            m_entries.push_back(std::move(line));
            line.clear();
            continue;
        }
        if (line.size() < kMaxLine) line.push_back(b < 0x20 ? '.' : static_cast<char>(b));
    }
    if (!line.empty()) {
        m_entries.push_back(std::move(line));
        m_lastUnfinished = true;
    }
    while (m_entries.size() > kMaxEntries) {
        m_entries.pop_front();
        ++m_firstId;
    }
}

void ReplyList::clear()
{
    m_firstId += m_entries.size();
    m_entries.clear();
    m_lastUnfinished = false;
}

void ReplyListMirror::sync(const ReplyList& list, ReplyListView& view)
{
    while (m_count > 0 && m_firstId < list.firstId()) {
        view.removeFirst();
        ++m_firstId;
        --m_count;
    }
    if (m_count == 0) m_firstId = list.firstId();
    // Only a line that was still coming can have changed since it was shown.
    if (m_lastUnfinished && m_count > 0) {
        view.removeLast();
        --m_count;
    }
    const uint64_t end = list.firstId() + list.entries().size();
    for (uint64_t id = m_firstId + m_count; id < end; ++id) {
        view.append(list.entries()[static_cast<size_t>(id - list.firstId())]);
        ++m_count;
    }
    m_lastUnfinished = list.lastUnfinished();
}

void ReplyListMirror::reset(const ReplyList& list)
{
    m_firstId = list.firstId() + list.entries().size();
    m_count = 0;
    m_lastUnfinished = false;
}
