#pragma once
// Runs the znmrplns program as a user does, for the command-line tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/CarpetaTemporal.h"
#include "support/Salida.h"

using znm::TSalida;

// Texto holds standard output and standard error together.
inline TSalida Ejecutar(const std::string& pArgumentos) {
  // The group takes the arguments' own redirections of standard output.
  return znm::SalidaDe(std::string("{ '") + ZNM_PROGRAMA + "' " + pArgumentos + "; } 2>&1");
}

// A suite over the demo database that `db create` writes into a folder of the suite's
// own, which also takes what its cases write.
class ConBaseDemo : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    FTemporal = std::make_unique<znm::TCarpetaTemporal>("znm-programa");
    FCarpeta = FTemporal->Texto();
    FBase = FCarpeta + "/demo.db";
    TSalida s = Ejecutar("db create --target '" + FBase + "'");
    ASSERT_EQ(s.Codigo, 0) << s.Texto;
  }
  static void TearDownTestSuite() { FTemporal.reset(); }

  inline static std::unique_ptr<znm::TCarpetaTemporal> FTemporal;
  inline static std::string FCarpeta;
  inline static std::string FBase;
};
