#pragma once
// Answers in place of the real colour and font dialogs: queued colours and point sizes,
// given in order; an empty queue answers as Cancel. Each question is counted.
#include "preferences/tdxColourPickers.h"

#include <deque>

inline std::deque<wxColour> g_colours;
inline std::deque<int> g_fontSizes;
inline int g_colourAsks = 0;
inline int g_fontAsks = 0;

inline bool AnswerColour(wxWindow*, wxColour& colour)
{
    ++g_colourAsks;
    if (g_colours.empty())
        return false;
    colour = g_colours.front();
    g_colours.pop_front();
    return true;
}

inline bool AnswerFont(wxWindow*, wxFont& font)
{
    ++g_fontAsks;
    if (g_fontSizes.empty())
        return false;
    font.SetPointSize(g_fontSizes.front());
    g_fontSizes.pop_front();
    return true;
}

// Puts the answers in place for its life, with empty queues.
struct ScopedPickerAnswers {
    ScopedPickerAnswers()
    {
        g_colours.clear();
        g_fontSizes.clear();
        g_colourAsks = g_fontAsks = 0;
        tdxSetColourPicker(&AnswerColour);
        tdxSetFontPicker(&AnswerFont);
    }
    ~ScopedPickerAnswers()
    {
        tdxSetColourPicker(nullptr);
        tdxSetFontPicker(nullptr);
    }
};
