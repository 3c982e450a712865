// A fresh folder for each test and `aquaturn` run with its output kept: what the tests of files
// and of the subcommands share (with file_bytes.h, which reads files back).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_bytes.h"

namespace aquaturn::test {

// An empty folder of the test's own in the system's temporary folder, named after the process
// and the test, so that test processes running at once (ctest -j, two builds) never share one;
// made anew by each SetUp (a test may call it again to start over) and removed after the test.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("aquaturn_") + test->test_suite_name() + "_" +
                       std::to_string(::getpid()) + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests' names
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
};

struct CommandResult {
  int status = -1;  // the exit status; -1 when the command did not exit (a signal)
  std::string out, err;
};

// Runs `aquaturn ARGS` through the shell (ARGS as the shell reads them), its standard output
// and error kept in the files "out" and "err" of `dir`; `environment` ("NAME=value ...") goes
// before the command.
inline CommandResult RunAquaturn(const std::filesystem::path& dir, const std::string& args,
                                 const std::string& environment = "") {
  const std::string command = environment + " " + AQUATURN_BINARY + " " + args + " >" +
                              (dir / "out").string() + " 2>" + (dir / "err").string();
  CommandResult r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(dir / "out");
  r.err = Slurp(dir / "err");
  return r;
}

}  // namespace aquaturn::test
