/*
 * One shared object holds the criteria; it owns its three lists from construction to destruction,
 * and Reset restores the scalar defaults without emptying them.
 */
#include "engine/support/tdxDuplicateCriteria.h"

#include <limits>

tdxDuplicateCriteria& tdxDuplicateCriteria::Get()
{
    static tdxDuplicateCriteria s_criteria; // created on first use
    return s_criteria;
}

tdxDuplicateCriteria::tdxDuplicateCriteria()
    : m_dLimit(std::numeric_limits<double>::max()), m_pList1(new StringList),
      m_pList2(new StringList), m_pList3(new StringList)
{
    // Reset touches no list, so it can serve construction and later calls alike.
    Reset();
}

tdxDuplicateCriteria::~tdxDuplicateCriteria()
{
    delete m_pList1;
    delete m_pList2;
    delete m_pList3;
}

void tdxDuplicateCriteria::Reset()
{
    for (auto& f : m_uFlags)
        f = 0;
    m_strText4.clear();
    m_uNumber1 = 0;
    // The largest double stands for the default limit.
    m_dLimit = std::numeric_limits<double>::max();
    m_strText5.clear();
    for (auto& n : m_uNumbers2to4)
        n = 0;
    m_uNumber5 = 0;
    m_uNumber6 = 0;
}

void tdxDuplicateCriteria::Append(StringList* list, const wxArrayString& strings)
{
    if (!list)
        return;
    // Strings go after the existing ones; duplicates are kept.
    list->insert(list->end(), strings.begin(), strings.end());
}
