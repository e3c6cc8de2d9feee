#pragma once
// The account store's secrets in the desktop's secret service (the default collection,
// schema "org.tandemix.RemoteAccount" with the attributes "store", "account" and "key").
// Without a session bus address the service is unavailable: the bus is never started on
// demand. Availability is the service's own answer, and every call reports a failure with
// the service's reason (a locked keyring, a refused item). Calls block until the service
// answers; any thread.
#include "remote/engine/orvSecretService.h"

#include <memory>

namespace orv {

std::shared_ptr<ISecretService> MakeDesktopSecretService();
// Installs the desktop service process-wide; true when a session bus is there.
bool InstallDesktopSecretService();

} // namespace orv
