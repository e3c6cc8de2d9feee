#pragma once
// The application's answer to the engine's memory question. The figures are the engine's
// (control-group limit honoured); unlike the engine's default, a need is refused when they
// cannot be read. The application object installs it.
#include "app/tdxMemory.h"
#include "engine/EngineHost.h"

#include <cstdint>

class tdxAppEngineServices : public tdxEngineApp {
public:
    bool CheckFreeMemory(uint64_t nNeed, uint64_t* pSurplus) override
    {
        const auto need = static_cast<std::int64_t>(nNeed > INT64_MAX ? INT64_MAX : nNeed);
        return tdxapp::CheckFreeResources(false, 0, need, pSurplus);
    }
};
