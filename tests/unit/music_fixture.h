#pragma once
// The music tests run on a fresh program of the fake backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_program.h"

class MusicTest : public ::testing::Test {
 protected:
  std::vector<std::string> Commands() const { return media.Commands(); }

  TestProgram program;
  platform::fake::FakeWindowing& windowing = program.ui;
  platform::fake::FakeOsServices& os = program.os;
  platform::fake::FakeMultimedia& media = program.media;
  platform::System& sys = program.sys;
};
