#pragma once
// Paths from dropped and pasted texts, and the process-wide pending drop that the path
// boxes and the drop targets share. Window-free; GUI thread only.
#include <wx/string.h>

// The last dropped text and how it looked; either flag means a dropped path waits for a
// path box to open it.
struct stPendingDrop {
    wxString m_strPath;
    bool m_bFileUri = false; // the text held "file://"
    bool m_bPlain = false;   // it did not
    bool IsPending() const { return m_bFileUri || m_bPlain; }
    void Clear() { m_bFileUri = m_bPlain = false; }
};
stPendingDrop& tdxPendingDrop();

// The path a dropped or pasted text names. The text is read as a URI list: lines split at
// CR and LF, "#" lines skipped, the first "file:" URI taken ("file:///p",
// "file://localhost/p", "file:/p"), every %XX decoded to bytes and the bytes made a path
// by the file-name conversion. A text without a file URI is a path as it stands (its
// first non-empty line). Empty when the file URI names another host, holds a broken
// escape or bytes that are no path, and when a plain text holds a NUL or a character that
// is no code point.
wxString DroppedTextToPath(const wxString& text);

// The path a text names that was typed, pasted or given on a command line: without the
// blanks and line ends a copy from a terminal brings around it, unless the text names
// something as it stands.
wxString tdxPathOfText(const wxString& text);
