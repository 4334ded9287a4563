#pragma once
// Runs a short script of Debian's own Python 3 (where python3-openpyxl is) over a file,
// for the tests that read a workbook back as a spreadsheet program would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Salida.h"

namespace znm {

// What pGuion prints for the argument pArchivo; a failing script fails the test.
inline std::string Python(const std::string& pGuion, const std::string& pArchivo) {
  const std::string lGuion =
      (std::filesystem::temp_directory_path() / ("znm-guion-" + std::to_string(::getpid()) + ".py")).string();
  std::ofstream(lGuion) << pGuion;
  const TSalida s = SalidaDe("/usr/bin/python3 " + lGuion + " '" + pArchivo + "' 2>&1");
  std::filesystem::remove(lGuion);
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  return s.Texto;
}

}  // namespace znm
