#pragma once
// Process-wide criteria of a search for duplicate files. Created on first use
// by Get; nothing in this edition reads the fields' meaning.
#include <wx/arrstr.h>
#include <wx/string.h>
#include <cstdint>
#include <vector>

class tdxDuplicateCriteria {
public:
    using StringList = std::vector<wxString>;

    static tdxDuplicateCriteria& Get();

    tdxDuplicateCriteria();
    virtual ~tdxDuplicateCriteria();
    tdxDuplicateCriteria(const tdxDuplicateCriteria&) = delete;
    tdxDuplicateCriteria& operator=(const tdxDuplicateCriteria&) = delete;

    // Back to the search defaults; texts 1-3, the lists and names stay.
    void Reset();
    void AddToList1(const wxArrayString& strings) { Append(m_pList1, strings); }
    void AddToList2(const wxArrayString& strings) { Append(m_pList2, strings); }
    void AddToList3(const wxArrayString& strings) { Append(m_pList3, strings); }

    wxString m_strText1, m_strText2, m_strText3;
    uint32_t m_uFlags[4] = {0, 0, 0, 0};
    wxString m_strText4;
    uint32_t m_uNumber1 = 0;
    double m_dLimit;
    wxString m_strText5;
    uint32_t m_uNumbers2to4[3] = {0, 0, 0};
    uint32_t m_uNumber5 = 0;
    uint32_t m_uNumber6 = 0;
    StringList* m_pList1 = nullptr;
    StringList* m_pList2 = nullptr;
    StringList* m_pList3 = nullptr;
    wxArrayString m_aNames;
    uint32_t m_uNumber7 = 0;

private:
    static void Append(StringList* list, const wxArrayString& strings);
};
