// Off-screen OpenGL ES where the machine has it: a test that draws skips without it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/egl_context.h"

// Skips the test from its body or SetUp (a macro: GTEST_SKIP returns from the function it is
// written in, so a helper function could not end the test).
#define AQUATURN_SKIP_WITHOUT_GL()                                              \
  do {                                                                          \
    std::string why_no_gl;                                                      \
    if (!aquaturn::HeadlessGl::Create(8, 8, &why_no_gl))                        \
      GTEST_SKIP() << "no off-screen OpenGL ES on this machine: " << why_no_gl; \
  } while (0)
