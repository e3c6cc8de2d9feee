/*
 * Holds one process-wide message receiver in an atomic pointer, null until set and never owned
 * here.
 */
#include "engine/tdxMessages.h"

#include <atomic>

namespace {
std::atomic<ItdxMessages*> g_messages {nullptr};
}

void tdxSetEngineMessages(ItdxMessages* messages)
{
    g_messages.store(messages, std::memory_order_release);
}

ItdxMessages* tdxGetEngineMessages()
{
    return g_messages.load(std::memory_order_acquire);
}
