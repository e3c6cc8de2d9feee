#pragma once
// The option rows: which member lives under which group and key of which file,
// in what form, with what default. Load and Save walk them in this order.
#include "options/tdxOptions.h"

#include <cstddef>
#include <variant>

// The member a row fills; its alternative is the row's form.
using tdxOptionMember = std::variant<bool tdxOptions::*, int tdxOptions::*, wxString tdxOptions::*,
                                     wxArrayString tdxOptions::*, stWindowState tdxOptions::*>;

enum class OptionForm { Bool, Int, String, List, WindowState };

struct stOptionRow {
    tdxOptionMember m_member;
    bool m_bVolatile;           // true: the volatile file
    const wchar_t* m_pszGroup;
    const wchar_t* m_pszKey;    // exactly as the files hold it
    const wchar_t* m_pszDefault; // the value itself: "true", "2", "DejaVu Serif"

    OptionForm Form() const { return static_cast<OptionForm>(m_member.index()); }
};

const stOptionRow* GetOptionRows();
size_t GetOptionRowCount();

// The default as handed to ReadOption: bool, int and window state as written,
// strings and lists as lower-case hex of their UTF-8 bytes (so a default with
// a hex letter differs from what Save forms, and is written at the first Save).
const wxString& GetOptionRowDefaultText(size_t nRow);
