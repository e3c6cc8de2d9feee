#pragma once
// Settings and state files read whole at the start, and the copy kept of one before it is
// replaced. Only regular files are read: a pipe would hold the start for good and a device
// never ends. A copy never replaces a file.
#include <string>
#include <sys/types.h>

// What a read of a file found.
enum class tdxFileRead { READ, MISSING, NOT_REGULAR, FAILED };

// The whole of a regular file; on anything else the bytes are left empty and pError, when
// given, gets the system's error number (0 for NOT_REGULAR).
tdxFileRead ReadRegularFileBytes(const std::string& path, std::string& bytes, int* pError = nullptr);

// The bytes into a new file of that mode under the first free name of "<path>.bak",
// "<path>.bak.2", "<path>.bak.3", ... The copy is written under a private name and linked
// into place, so no existing file is ever replaced and no half-written copy is ever seen.
// Its name, or empty with the system's error number in error (0: every name is taken).
std::string KeepCopyUnderFreeName(const std::string& path, const std::string& bytes, mode_t mode, int& error);
