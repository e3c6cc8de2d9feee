#pragma once
// The application's answers to the engine's memory questions: the free-memory figures
// with a control group's limit honoured. The application object installs it.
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
    uint64_t GetFreeMemory() override { return tdxapp::GetFreeMemory(); }
};
