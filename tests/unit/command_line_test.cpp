/*
 * Runs a table of argument texts through ModeLetter, HandleText and IsSaverMode.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase {
  const char16_t* argumentText;
  const char16_t* modeLetter;
  const char16_t* handleText;
  bool saverMode;
};

TEST(CommandLine, ModeLetterAndHandleText) {
  // The mode letter is the second character in upper case, whatever the first is, so "xs" gives S
  // and a lone "s" nothing. The third character is skipped as a separator, so "/p567" leaves the
  // handle text 67.
  const CommandLineCase cases[] = {
      {u"", u"", u"", false},          {u"s", u"", u"", false},
      {u"/s", u"S", u"", true},        {u"/S", u"S", u"", true},
      {u"-s", u"S", u"", true},        {u"xs", u"S", u"", true},
      {u"/c:567", u"C", u"567", false}, {u"/p 567", u"P", u"567", false},
      {u"/P:567", u"P", u"567", false}, {u"/p567", u"P", u"67", false},
      {u"/p", u"P", u"", false},       {u"/a Ab", u"A", u"Ab", false},
      {u"/x 5", u"X", u"5", false},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Zolen_B::ModeLetter(c.argumentText), c.modeLetter);
    EXPECT_EQ(Zolen_B::HandleText(c.argumentText), c.handleText);
    EXPECT_EQ(Zolen_B::IsSaverMode(c.argumentText), c.saverMode);
  }
}

}  // namespace
