// The Display page's Folder tabs "Columns" and "Miscellaneous": seven on/off options of the
// folder view, kept through their pointers.
#include "preferences/Configuration.h"

#include "options/tdxOptions.h"
#include "preferences/tdxPrefsControls.h"

#include <wx/panel.h>

void Configuration::CreateFolderDisplayTabs(wxPanel* columns, wxPanel* misc)
{
    m_chkEnableSeparators = tdxAddPrefsCheck(columns, 10074, _("Enable separators"));
    // Never shown, yet loaded and stored, so the option keeps its value.
    m_chkEnableSeparators->Hide();
    m_chkSyncedWidth = tdxAddPrefsCheck(columns, 10132, _("Synced width changing"));
    m_chkAutoResizeColumns = tdxAddPrefsCheck(columns, 10133, _("Automatically resize columns to fit the contents"));
    m_chkShowPreviewFile = tdxAddPrefsCheck(misc, 10077, _("&Show preview file"));
    m_chkEnableStripes = tdxAddPrefsCheck(misc, 10078, _("Enable stripes"));
    m_chkShowIcons = tdxAddPrefsCheck(misc, 10079, _("Show file/folder icons"));
    m_chkDisplayRootDirs = tdxAddPrefsCheck(misc, 10080, _("Display root directories"));
    m_folderChecks = {
        {m_chkSyncedWidth, &tdxOptions::m_bSyncedWidthChanging},
        {m_chkAutoResizeColumns, &tdxOptions::m_bAutomaticallyResizeColumns},
        {m_chkShowPreviewFile, &tdxOptions::m_bShowPreviewFile},
        {m_chkEnableStripes, &tdxOptions::m_bEnableStripesInComparison},
        {m_chkShowIcons, &tdxOptions::m_bShowFileAndFolderIcons},
        {m_chkDisplayRootDirs, &tdxOptions::m_bDisplayRootDirectories},
    };
}

void Configuration::LoadSeparatorOption()
{
    m_chkEnableSeparators->SetValue(tdxOptions::Get()->m_bEnableSeparatorsInFolderComparison);
}

void Configuration::LoadFolderDisplayOptions() { tdxLoadCheckRows(m_folderChecks); }

void Configuration::SaveFolderDisplayOptions()
{
    tdxOptions::Get()->m_bEnableSeparatorsInFolderComparison = m_chkEnableSeparators->GetValue();
    tdxStoreCheckRows(m_folderChecks);
}
