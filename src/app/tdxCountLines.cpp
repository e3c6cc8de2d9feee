#include "app/tdxCountLines.h"

#include "engine/file/CTextFile.h"

namespace tdxapp {

// The compare job counts the engine's text files.
template stCountLinesResult CountLines<CTextFile>(bool, const std::uint32_t[3], bool, CTextFile*,
                                                  CTextFile*, CTextFile*, tdxEngineOwner*,
                                                  std::uint32_t, std::uint64_t);

} // namespace tdxapp
