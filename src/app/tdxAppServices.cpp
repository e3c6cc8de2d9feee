/*
 * Settles a question from its remember word when that holds an answer, otherwise through the given
 * asker, and separately hands click options to the open session pages.
 */
#include "app/tdxAppServices.h"

namespace tdxapp {

// Answer 8 is stored as 17 when unticked, so the question is asked again, and as 16 when ticked,
// which later reads back as 8.
void RememberAnswer(std::uint32_t& word, int answer, bool dontShowAgain)
{
    // The new answer replaces the old one, so repeated questions do not pile answers up.
    word = (static_cast<std::uint32_t>(answer < 0 ? 0 : answer) << 1) | (dontShowAgain ? 0u : 1u);
}

int ShowTextDialog(tdxQuestionAsker& asker, const wchar_t* message, int messageId,
                   std::uint32_t& remember, const wxString& caption, long style,
                   const wchar_t* search, const wchar_t* replace, int flag)
{
    if (!message && messageId == 0)
        return 0;
    if (!RememberAsks(remember))
        return RememberedAnswer(remember);
    wxString text = message ? wxString(message) : wxString();
    if (search && replace && *search)
        text.Replace(search, replace);
    bool dontShowAgain = false;
    const int answer = asker.Ask(text, caption, style, flag, dontShowAgain);
    RememberAnswer(remember, answer, dontShowAgain);
    return answer;
}

void ApplyToAllSessions(tdxSessionPages& pages, int doubleClickSelectsWord,
                        int tripleClickSelectsLine)
{
    // Testing before the decrement keeps the unsigned index in range: 3 pages give 2, 1, 0 and no
    // pages give no pass.
    for (std::size_t i = pages.GetPageCount(); i-- > 0;) {
        tdxSessionPage* page = pages.GetSessionPage(i);
        if (page && page->HasSessionRecord() && !page->IsClosing())
            page->SetClickOptions(doubleClickSelectsWord, tripleClickSelectsLine);
    }
}

} // namespace tdxapp
