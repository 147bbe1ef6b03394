// What every implementation of the system services promises, whatever system it serves: one
// table of cases, run against each. A test program instantiates it for the services it has:
//   VELQUOR_SERVICES_CONTRACT(Kind, [] { return std::shared_ptr<Services>(...); })
// Each case gets services of its own from the maker and works in a fresh private directory
// inside their temporary directory, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "system/services.h"

namespace velquor::system {

// Services of one kind, named for the test's name and CTest's list.
struct ServicesUnderTest {
  const char* name;
  std::shared_ptr<Services> (*make)();
};
inline void PrintTo(const ServicesUnderTest& services, std::ostream* out) {
  *out << services.name;
}

class ServicesContract : public ::testing::TestWithParam<ServicesUnderTest> {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const;

  std::shared_ptr<Services> services_;
  std::string directory_;
};

// The real services of the running system, which live as long as the process.
inline std::shared_ptr<Services> RealServices() {
  return std::shared_ptr<Services>(&OperatingSystem(), [](Services*) {});
}

}  // namespace velquor::system

#define VELQUOR_SERVICES_CONTRACT(kind, maker)                                             \
  namespace velquor::system {                                                              \
  INSTANTIATE_TEST_SUITE_P(kind, ServicesContract,                                         \
                           ::testing::Values(ServicesUnderTest{#kind, maker}),             \
                           [](const auto& info) { return std::string(info.param.name); }); \
  }
