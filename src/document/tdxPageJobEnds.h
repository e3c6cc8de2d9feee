#pragma once
// Job ends and requests of the page that the live compare does not use: the end that
// marks the results valid, the end that writes the report, the word posts to the main
// window and the switch text of a session. GUI thread.
#include <wx/event.h>
#include <wx/string.h>

#include <array>
#include <cstdint>

class tdxPageCore;

// A job end's record: its first word is the page. Each end takes and frees its record.
struct stJobEndRecord {
    tdxPageCore* m_pPage = nullptr;
};
struct stReportJobRecord {
    tdxPageCore* m_pPage = nullptr;
    wxString m_strPath;
    int m_nReportType = 0;
};

// Ends the page's job as an early end does (or as the normal end does while the page is
// still busy) and marks the results valid.
void EndJobMarkingValid(stJobEndRecord* record);
// Writes the report the record names, then makes the start-up folder the working folder.
void EndJobWritingReport(stReportJobRecord* record);

// Five words for the main window, carried by value.
class tdxWordsEvent : public wxCommandEvent {
public:
    explicit tdxWordsEvent(wxEventType type, const std::array<int32_t, 5>& words = {})
        : wxCommandEvent(type, wxID_ANY), m_aWords(words)
    {
    }
    wxEvent* Clone() const override { return new tdxWordsEvent(*this); }
    const std::array<int32_t, 5>& GetWords() const { return m_aWords; }

private:
    std::array<int32_t, 5> m_aWords;
};
wxDECLARE_EVENT(tdEVT_MAIN_WORDS, tdxWordsEvent);
wxDECLARE_EVENT(tdEVT_MAIN_WORD, tdxWordsEvent);

// Queues the five words (or one word and zeros) to a window; false without one.
bool PostWordsToMainWindow(wxEvtHandler* target, const std::array<int32_t, 5>& words);
bool PostWordToMainWindow(wxEvtHandler* target, int32_t word);

// The switch text of the page's session: "-rio " and the ignore switches, then the view
// filter's ("-ne ", "-m ", "-a "); with `allLines` just "-a ". A negative mode means the
// session's own; empty outside the text modes.
wxString BuildSwitchText(const tdxPageCore& page, int mode, bool allLines);
