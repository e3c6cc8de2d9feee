#pragma once
// Window-free halves of the application's message and session services: the remember word
// of a question, the question flow behind a narrow asker, and the walk over the open
// compare pages. The message boxes and the notebook implement the interfaces.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace tdxapp {

// Answer codes of the question dialog.
enum tdxAnswer : int {
    ANSWER_YES = 2,
    ANSWER_OK = 4,
    ANSWER_NO = 8,
    ANSWER_CANCEL = 16,
    ANSWER_YES_TO_ALL = 12,
    ANSWER_NO_TO_ALL = 13,
    ANSWER_ABORT = 14,
};

// Remember word: bit 0 set means the question is asked; clear, the word shifted right by
// one is the stored answer. Callers start with 1.
inline constexpr std::uint32_t kRememberAsk = 1;
inline bool RememberAsks(std::uint32_t word) { return (word & 1u) != 0; }
inline int RememberedAnswer(std::uint32_t word) { return static_cast<int>(word >> 1); }
// Stores an answer (a negative one as 0); the question stays asked unless the user ticked
// "Do not show this message again".
void RememberAnswer(std::uint32_t& word, int answer, bool dontShowAgain);

// Shows one question and reports whether "Do not show this message again" was ticked.
class tdxQuestionAsker {
public:
    virtual ~tdxQuestionAsker() = default;
    virtual int Ask(const wxString& message, const wxString& caption, long style, int flag,
                    bool& dontShowAgain) = 0;
};

// The question with memory: 0 without text and id; the stored answer without asking when
// the word says so; else asks (with `search` replaced by `replace` in the message when
// both are given) and remembers the answer.
int ShowTextDialog(tdxQuestionAsker& asker, const wchar_t* message, int messageId,
                   std::uint32_t& remember, const wxString& caption, long style,
                   const wchar_t* search, const wchar_t* replace, int flag);

// One notebook page as the session walk sees it.
class tdxSessionPage {
public:
    virtual ~tdxSessionPage() = default;
    virtual bool HasSessionRecord() const = 0;
    virtual bool IsClosing() const = 0;
    virtual void SetClickOptions(int doubleClickSelectsWord, int tripleClickSelectsLine) = 0;
};

class tdxSessionPages {
public:
    virtual ~tdxSessionPages() = default;
    virtual std::size_t GetPageCount() const = 0;
    // Null for a page that is not a compare page.
    virtual tdxSessionPage* GetSessionPage(std::size_t index) = 0;
};

// Stores the two click options into every compare page with a session that is not
// closing, from the last page to the first.
void ApplyToAllSessions(tdxSessionPages& pages, int doubleClickSelectsWord,
                        int tripleClickSelectsLine);

} // namespace tdxapp
