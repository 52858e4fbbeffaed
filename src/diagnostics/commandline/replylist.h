#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// The command line's reply list: what the board sends, cut into lines. A zero byte, ETX
// or LF ends a line (an empty one too); other bytes below 0x20 show as "."; a line keeps
// at most 511 characters. The last entry may be a line still coming: the next chunk
// continues it. Texts are code page 1252 bytes.
class ReplyList {
public:
    static constexpr size_t kMaxLine = 511;
    // The list keeps the newest lines; the day's Reply.LOG keeps everything.
    static constexpr size_t kMaxEntries = 10000;

    void addChunk(const uint8_t* data, size_t count);
    void clear();

    const std::deque<std::string>& entries() const { return m_entries; }
    bool lastUnfinished() const { return m_lastUnfinished; }
    // Every entry ever added has a number; the first kept one is this (older ones dropped).
    uint64_t firstId() const { return m_firstId; }
    // Grows with every change of what the list shows: a chunk that only adds characters
    // to a line already at its longest changes nothing.
    uint64_t revision() const { return m_revision; }

private:
    std::deque<std::string> m_entries;
    bool m_lastUnfinished = false;
    uint64_t m_firstId = 0;
    uint64_t m_revision = 0;
};

// A list widget that shows a ReplyList.
class ReplyListView {
public:
    virtual ~ReplyListView() = default;
    virtual void removeFirst() = 0;
    // The text of the last entry (a line that was still coming) changes.
    virtual void replaceLast(const std::string& text) = 0;
    virtual void append(const std::string& text) = 0;
};

// Keeps a view equal to the list with as few edits as the change needs, whatever the
// list holds: entries dropped at the front go, a line that was still coming gets its new
// text, new entries are appended. A list that has not changed is not touched.
class ReplyListMirror {
public:
    // False when the view needed no edit.
    bool sync(const ReplyList& list, ReplyListView& view);
    // The view was emptied together with the list.
    void reset(const ReplyList& list);

private:
    uint64_t m_firstId = 0;
    size_t m_count = 0;
    bool m_lastUnfinished = false;
    uint64_t m_revision = 0;
};
