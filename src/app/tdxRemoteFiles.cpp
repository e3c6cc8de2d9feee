/*
 * Holds one process-wide pointer; installing another replaces it without deleting the old.
 */
#include "app/tdxRemoteFiles.h"

namespace {
ItdxRemoteFiles* g_pRemoteFiles = nullptr;
} // namespace

void tdxInstallRemoteFiles(ItdxRemoteFiles* files) { g_pRemoteFiles = files; }

ItdxRemoteFiles* tdxGetRemoteFiles() { return g_pRemoteFiles; }
