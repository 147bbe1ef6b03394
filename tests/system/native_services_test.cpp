// The services contract, natively: the in-memory twin the intro's tests use, and the real
// services of this system.
#include "services_contract.h"
#include "system/memory_services.h"

VELQUOR_SERVICES_CONTRACT(InMemory, [] {
  return std::shared_ptr<velquor::system::Services>(
      std::make_shared<velquor::system::MemoryServices>());
});
VELQUOR_SERVICES_CONTRACT(ThisSystem, velquor::system::RealServices);
