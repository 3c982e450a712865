// Options of `aquaturn run` at the ends of their ranges: refused with the reason, never wrapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_command.h"

namespace aquaturn::tools {
namespace {

// Parses `args` as the options after "run"; returns the error ("" when accepted).
std::string Parse(const std::vector<std::string>& args, RunOptions* options) {
  std::vector<std::string> all = {"run"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  return ParseRunOptions(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(RunOptionsTest, NumbersOutOfTheirRangeAreRefusedNotConverted) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--down", "0.5:1e10:0,0"},
       "--down 0.5:1e10:0,0: finger must be a whole number 0 .. 2147483647"},
      {{"--down", "0.5:-1:0,0"},
       "--down 0.5:-1:0,0: finger must be a whole number 0 .. 2147483647"},
      {{"--up", "0.5:2147483648"},
       "--up 0.5:2147483648: finger must be a whole number 0 .. 2147483647"},
      {{"--down", "0.5:1:1e300,0"}, "--down 0.5:1:1e300,0: \"1e300,0\" is not a world point X,Y"},
      {{"--tap", "0.5:0,-1e39"}, "--tap 0.5:0,-1e39: \"0,-1e39\" is not a world point X,Y"},
      {{"--seed", "18446744073709551616"},
       "--seed 18446744073709551616: not a whole number 0 .. 18446744073709551615"},
      {{"--seed", "-1"}, "--seed -1: not a whole number 0 .. 18446744073709551615"},
      {{"--seed", " -1"}, "--seed  -1: not a whole number 0 .. 18446744073709551615"},
      {{"--level", "99999999999999999999"}, "--level 99999999999999999999: not a level number"},
      {{"--interval", "9223372036854775808"}, "--interval 9223372036854775808: not a step count"},
      {{"--time", ""}, "--time : not a game time in seconds (0 .. 36000)"},
      {{"--call", "1:HandleTutorial:1e10"},
       "--call 1:HandleTutorial:1e10: HandleTutorial needs a whole number"},
      {{"--threads", "-1"}, "--threads -1: not a thread count 0 .. 64"},
      {{"--threads", "65"}, "--threads 65: not a thread count 0 .. 64"},
      {{"--threads", "2x"}, "--threads 2x: not a thread count 0 .. 64"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    EXPECT_EQ(Parse(c.args, &options), c.error) << c.args[1];
  }
}

TEST(RunOptionsTest, TheEndsOfEachRangeAreAccepted) {
  RunOptions options;
  ASSERT_EQ(
      Parse({"--seed", "18446744073709551615", "--down", "0.5:2147483647:1e6,-1e6", "--up", "1:0"},
            &options),
      "");
  EXPECT_EQ(options.seed, 18446744073709551615ull);
  ASSERT_EQ(options.script.size(), 2u);
  EXPECT_EQ(options.script[0].finger, 2147483647);
  EXPECT_FLOAT_EQ(options.script[0].x, 1e6f);
  EXPECT_EQ(options.script[1].finger, 0);
}

TEST(RunOptionsTest, ThreadsDefaultToTheMachinesAndTakeZeroToSixtyFour) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{}, DefaultStepThreads()}, {{"--threads", "0"}, 0}, {{"--threads", "64"}, 64}};
  for (const auto& [args, threads] : cases) {
    RunOptions options;
    ASSERT_EQ(Parse(args, &options), "");
    EXPECT_EQ(options.threads, threads);
  }
  // A game run in-process (tests, the checks of `aquaturn levels`) gets no pool unless asked.
  EXPECT_EQ(RunOptions{}.threads, 1);
}

}  // namespace
}  // namespace aquaturn::tools
