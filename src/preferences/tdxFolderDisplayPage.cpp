// The Display page's Folder tabs "Columns" and "Miscellaneous": seven on/off options of the
// folder view.
#include "preferences/Configuration.h"
#include "preferences/tdxPrefsControls.h"

#include "options/tdxOptions.h"

#include <wx/panel.h>

void Configuration::CreateFolderDisplayTabs(wxPanel* columns, wxPanel* misc)
{
    tdxPrefsBindings& b = m_bindings;
    wxSizer* c = columns->GetSizer();
    wxSizer* m = misc->GetSizer();
    m_chkEnableSeparators = b.Bind(tdxAddPrefsCheck(columns, c, 10074, _("Enable separators")),
                                   &tdxOptions::m_bEnableSeparatorsInFolderComparison);
    // Never shown, yet loaded and stored, so the option keeps its value.
    m_chkEnableSeparators->Hide();
    b.Bind(tdxAddPrefsCheck(columns, c, 10132, _("Synced width changing")), &tdxOptions::m_bSyncedWidthChanging);
    b.Bind(tdxAddPrefsCheck(columns, c, 10133, _("Automatically resize columns to fit the contents")),
           &tdxOptions::m_bAutomaticallyResizeColumns);
    b.Bind(tdxAddPrefsCheck(misc, m, 10077, _("&Show preview file")), &tdxOptions::m_bShowPreviewFile);
    b.Bind(tdxAddPrefsCheck(misc, m, 10078, _("Enable stripes")), &tdxOptions::m_bEnableStripesInComparison);
    b.Bind(tdxAddPrefsCheck(misc, m, 10079, _("Show file/folder icons")), &tdxOptions::m_bShowFileAndFolderIcons);
    b.Bind(tdxAddPrefsCheck(misc, m, 10080, _("Display root directories")), &tdxOptions::m_bDisplayRootDirectories);
}
