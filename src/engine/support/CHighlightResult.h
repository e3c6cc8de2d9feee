#pragma once
// A pair of values handed in together and taken out together, with a cursor
// over the first. The holder owns nothing: clearing it releases nothing.
#include <cstdint>

class CHighlightResult {
public:
    using Word = std::uintptr_t;

    CHighlightResult() = default;
    virtual ~CHighlightResult() { Clear(); }

    void Set(Word first, Word second)
    {
        m_uHead = first;
        m_uCursor = first;
        m_uSecond = second;
    }
    // Rewinds the cursor to the head; true when there is a head.
    bool First()
    {
        m_uCursor = m_uHead;
        return m_uHead != 0;
    }
    // Gives both values once; the holder is empty afterwards.
    void Take(Word* first, Word* second)
    {
        if (first)
            *first = m_uHead;
        if (second)
            *second = m_uSecond;
        Clear();
    }
    void Clear()
    {
        m_uHead = 0;
        m_uCursor = 0;
        m_uSecond = 0;
    }
    Word GetCursor() const { return m_uCursor; }

private:
    Word m_uHead = 0;
    Word m_uCursor = 0;
    Word m_uSecond = 0;
    Word m_uSpare1 = 0;
    Word m_uSpare2 = 0;
};
