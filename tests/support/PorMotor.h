#pragma once
// Test suites that run the same cases over both engines. PostgreSQL is skipped only
// where TTestDatabase::Ausente excuses it, so CI never skips.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dataset/DataErrors.h"
#include "support/TestDatabase.h"

namespace znm {

class PorMotor : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (std::string lMotivo = TTestDatabase::Ausente(GetParam()); !lMotivo.empty()) GTEST_SKIP() << lMotivo;
  }
};

#define ZNM_EN_AMBOS_MOTORES(Suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(Motores, Suite, testing::Values("sqlite", "postgresql"), \
                           [](const auto& pInfo) { return pInfo.param; })

// The message of the data error that pAccion raises, or "(sin error)".
inline std::string Mensaje(const std::function<void()>& pAccion) {
  try {
    pAccion();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "(sin error)";
}

}  // namespace znm
