#pragma once
// The path histories of the two address boxes: one list per pane in memory (most recent at
// the head), mirrored into the options, where each pane has a file and a folder list.
#include "options/tdxList.h"
#include "options/tdxRecentLists.h"

#include <wx/string.h>

class tdxOptions;
class wxComboBox;

using tdxPathList = tdxList<wxString, const wxString&>;

// The compare page as the histories see it.
class tdxHistoryPage {
public:
    virtual ~tdxHistoryPage() = default;
    virtual bool HasSessionRecord() const = 0;
    virtual int GetCompareMode() const = 0;
    // The text-compare controller's address-box insert.
    virtual void InsertAddressPath(wxComboBox* box, int pane, const wxString& path) = 0;
};

class tdxHistories {
public:
    // Entries a saved list keeps at most.
    static constexpr int kMaxSaved = int(tdxrecent::kSavedHistoryLength);

    tdxHistories() = default;
    tdxHistories(const tdxHistories&) = delete;
    tdxHistories& operator=(const tdxHistories&) = delete;

    // The history of pane 1 or 2; null for any other pane.
    tdxPathList* GetHistory(int pane);

    // Moves the box's paths (newest first; with `filter`, only those equal to a given path,
    // ignoring case) to the front of the pane's history, in their order, and stores them in
    // the pane's option list, oldest first.
    void AddToHistory(int pane, bool folder, tdxPathList* const& boxList, bool filter,
                      const wxString& pathA, const wxString& pathB, tdxOptions& options);
    // Removes the first exact occurrence; the options are not touched.
    void RemoveFromHistory(int pane, bool folder, const wxString& path);
    // Empties `target` and fills it from the pane's history, oldest first; with `insert`
    // and a box the file paths of a text compare go into the box instead, each on top of
    // it, from the oldest on.
    void FillHistoryCombo(int pane, bool folder, tdxPathList* target, bool insert,
                          wxComboBox* box, tdxHistoryPage* page);

    // The file lists of panes 1 and 2 from and into the options; saving rewrites the
    // option files and answers whether that worked.
    void LoadHistory(const tdxOptions& options);
    bool SaveHistory(tdxOptions& options);

    // One list from or into the option that the folder flag and the list name choose
    // ("m_slHistory1" ... "m_slHistory3_dir"); an unknown name chooses nothing.
    static void LoadHistoryList(bool folder, tdxPathList* list, const wxString& name,
                                const tdxOptions& options);
    static void SaveHistoryList(bool folder, const tdxPathList* list, const wxString& name,
                                tdxOptions& options);

private:
    tdxPathList m_history1{10};
    tdxPathList m_history2{10};
};
