#pragma once
// The fixed table of character encodings that the program can name, list and
// open through ICU. Ids are this table's own numbering (2 to 166), not the pane
// encoding codes of a compare page.
#include <wx/arrstr.h>
#include <wx/string.h>
#include <vector>

struct stEncodingInfo {
    int m_nId;                      // 0 marks the end row
    const wchar_t* m_pszConverterName; // as ucnv_open accepts it, options after a comma
    const wchar_t* m_pszCommonName;    // never holds a parenthesis
    const wchar_t* m_pszDescription;   // English text; see GetEncodingDescription
    const wchar_t* m_pszGroup;
};

// First row of the table; walks stop at the row whose id is 0.
const stEncodingInfo* GetEncodingTable();

int GetEncodingIdByCommonName(const wxString& strName);
int GetEncodingIdByConverterName(const wxString& strName);
wxString GetEncodingCommonName(int nId);
wxString GetEncodingConverterName(int nId);
wxString GetEncodingDescription(int nId);
wxString GetEncodingConverterNameByCommonName(const wxString& strName);
wxString GetEncodingCommonNameByConverterName(const wxString& strName);

// Appends the ids of the group's rows in table order.
void GetEncodingsOfGroup(const wxString& strGroup, std::vector<int>& ids);

// Appends "(common name)" plus " - description" for every row from id 4 on.
void BuildEncodingDisplayList(std::vector<wxString>& list);
void BuildEncodingDisplayList(wxArrayString& list);
// Id of the row a display text names; 0 if none.
int ParseEncodingDisplayName(const wxString& strDisplay);

// Bytes per character as ICU reports them; 1 when ICU cannot open the encoding.
int GetEncodingMaxCharSize(int nId);
int GetEncodingMinCharSize(int nId);

// Id of ICU's default converter; 0 when the table lacks it.
int GetDefaultEncodingId();
// Decimal text to id; 0 becomes the default encoding.
void StringToEncodingId(int& nId, const wxString& strText);
