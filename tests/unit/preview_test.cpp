/*
 * Runs the preview on a fake window system and checks which window calls it makes, what it paints
 * and when it ends the program. A test adds a foreign window as host, lets ShowPreview load the
 * form into it, then reads the call log, the fake's records and the form. LoggingWindowing and its
 * window wrapper note a call and pass it on, so the fake keeps the real state while the log keeps
 * the order. Tests that loop over cases reset the forms at the start of each round, because
 * Preview() looks the form up there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/jpeg.h"
#include "platform/text/numbers.h"
#include "preview/show_preview.h"
#include "preview/zolen_r.h"
#include "resources/preview/preview_picture.h"
#include "app/start_program.h"
#include "test_program.h"

namespace {

using platform::fake::FakeSurfaceWindow;
using platform::fake::FakeWindowing;

// The fake window system with a log of the window calls the preview makes, in
// the order it makes them. Its windows are created with `createdStyle`.
class LoggingWindowing : public FakeWindowing {
 public:
  std::vector<std::string> log;
  // Stored as the new window's style right after its creation, so a test has to set it before
  // ShowPreview.
  int32_t createdStyle = 0;
  bool refuseParent = false;

  // The style is stored before the window is handed out, so the preview's first GetWindowLongA
  // already sees it. The handle is read while `window` still owns the object; the move into the
  // wrapper comes last.
  std::unique_ptr<platform::SurfaceWindow> CreateSurfaceWindow(
      const platform::WindowDefinition& definition, platform::WindowEvents events) override {
    auto window = FakeWindowing::CreateSurfaceWindow(definition, std::move(events));
    styles[window->hWnd()] = createdStyle;
    log.push_back("load");
    return std::make_unique<LoggingWindow>(log, std::move(window));
  }
  int32_t GetWindowRect(platform::Handle hwnd, platform::Rect& rect) override {
    log.push_back("GetWindowRect " + std::to_string(hwnd));
    return FakeWindowing::GetWindowRect(hwnd, rect);
  }
  int32_t GetWindowLongA(platform::Handle hwnd, int32_t index) override {
    log.push_back("GetWindowLongA " + std::to_string(index));
    return FakeWindowing::GetWindowLongA(hwnd, index);
  }
  int32_t SetWindowLongA(platform::Handle hwnd, int32_t index, int32_t value) override {
    log.push_back("SetWindowLongA " + std::to_string(index) + " " + std::to_string(value));
    return FakeWindowing::SetWindowLongA(hwnd, index, value);
  }
  // A refusal returns 0 without telling the fake, so the window keeps the parent it had. The
  // attempt is logged either way.
  platform::Handle SetParent(platform::Handle child, platform::Handle parent) override {
    log.push_back("SetParent " + std::to_string(parent));
    return refuseParent ? 0 : FakeWindowing::SetParent(child, parent);
  }

 private:
  // Writes into the log of the LoggingWindowing that made it, so window calls and system calls
  // form one sequence. It holds that log by reference and must not outlive its maker.
  class LoggingWindow : public platform::SurfaceWindow {
   public:
    LoggingWindow(std::vector<std::string>& log, std::unique_ptr<platform::SurfaceWindow> inner)
        : log_(log), inner_(std::move(inner)) {}
    platform::Handle hWnd() const override { return inner_->hWnd(); }
    void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override {
      log_.push_back("SetBounds " + std::to_string(x) + " " + std::to_string(y) + " " +
                     std::to_string(width) + " " + std::to_string(height));
      inner_->SetBounds(x, y, width, height);
    }
    void Show() override {
      log_.push_back("Show");
      inner_->Show();
    }
    // Painting is passed on but not logged, so the expected sequences list just the steps that set
    // the window up.
    void Present(const platform::Surface& image, int32_t x, int32_t y) override {
      inner_->Present(image, x, y);
    }

   private:
    std::vector<std::string>& log_;
    std::unique_ptr<platform::SurfaceWindow> inner_;
  };
};

platform::Surface EmbeddedPicture() {
  platform::Surface picture;
  std::string error;
  EXPECT_TRUE(
      platform::DecodeJpeg(preview_picture::kJpeg, preview_picture::kJpegSize, picture, error))
      << error;
  return picture;
}

class PreviewTest : public testing::Test {
 protected:
  // The rectangle is left, top, right, bottom: a 200 x 150 host becomes {300, 200, 500, 350}. As
  // it lies away from the origin, a preview at 0, 0 proves that child coordinates are used and not
  // screen ones.
  platform::Handle AddHost(int32_t width, int32_t height) {
    return ui.AddForeignWindow(u"Display Properties", {300, 200, 300 + width, 200 + height});
  }
  preview::Zolen_R* Preview() const { return forms.Find<preview::Zolen_R>(); }
  // Needs a loaded preview, as does WmClose: both use the result of Preview() without a check for
  // null.
  FakeSurfaceWindow* PreviewWindow() const { return ui.Window(Preview()->hWnd()); }
  // The text under which the fake records a posted WM_CLOSE, message 16, to the preview window.
  std::string WmClose() const {
    return "PostMessageA " + std::to_string(Preview()->hWnd()) + " 16 0 0";
  }
  bool Posted(const std::string& call) const {
    return std::find(ui.calls.begin(), ui.calls.end(), call) != ui.calls.end();
  }

  TestProgram program;
  LoggingWindowing ui;
  // Window calls go to the logging `ui` of this fixture; the other devices are those of `program`.
  platform::System sys{ui, program.os, program.media, program.gdi, program.random, program.dialogs};
  // Declared last and so destroyed first: what the forms still hold goes while `sys` and the log
  // are alive.
  platform::Forms forms;
};

TEST_F(PreviewTest, StepsRunInOrderAndTheWindowBecomesAChildKeepingItsStyle) {
  // The child bit 0x40000000 is added to this style, which gives the 0x40C00000 expected below.
  // Had the style been replaced, the 0x00C00000 would be lost.
  ui.createdStyle = 0x00C00000;
  const platform::Handle host = AddHost(200, 150);
  preview::ShowPreview(sys, forms, host);
  const std::vector<std::string> expected = {
      "GetWindowRect " + std::to_string(host),
      "load",
      "GetWindowLongA -16",
      "SetWindowLongA -16 " + std::to_string(0x40C00000),
      "SetParent " + std::to_string(host),
      "SetBounds 0 0 200 150",
      "Show",
  };
  EXPECT_EQ(ui.log, expected);
  EXPECT_EQ(ui.parents[Preview()->hWnd()], host);
  const platform::WindowDefinition& definition = PreviewWindow()->Definition();
  EXPECT_EQ(definition.title, u"Preview Window");
  EXPECT_EQ(definition.kind, platform::WindowKind::Preview);
  EXPECT_EQ(definition.background, 0);
  EXPECT_FALSE(forms.DropUnloaded()) << "the preview stays while its host lives";
}

struct HostCase {
  int32_t width;
  int32_t height;
  float twipsPerPixel;
};

TEST_F(PreviewTest, WindowCoversTheHostWithThePictureAtItsOwnSizeTopLeftAndBlackBeyond) {
  const platform::Surface picture = EmbeddedPicture();
  // The picture is 152 x 112, so the hosts match it, exceed it and fall short of it. The second
  // scale shows that the size in pixels does not depend on the twips per pixel.
  for (const HostCase c : {HostCase{152, 112, 15}, HostCase{200, 150, 15}, HostCase{100, 80, 15},
                           HostCase{200, 150, 12}, HostCase{152, 112, 12}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.twipsPerPixel) + " twips per pixel");
    ui.log.clear();
    forms = {};
    ui.twipsPerPixelX = ui.twipsPerPixelY = c.twipsPerPixel;
    preview::ShowPreview(sys, forms, AddHost(c.width, c.height));

    EXPECT_EQ(PreviewWindow()->Bounds(), (platform::Rect{0, 0, c.width, c.height}));
    EXPECT_TRUE(PreviewWindow()->Shown());
    const preview::PreviewImage& image = Preview()->Img_Prev();
    EXPECT_EQ(image.Left(), 0);
    EXPECT_EQ(image.Top(), 0);
    EXPECT_EQ(image.Width(), static_cast<float>(c.width));
    EXPECT_EQ(image.Height(), static_cast<float>(c.height));

    const platform::Surface& screen = PreviewWindow()->Screen();
    ASSERT_EQ(screen.width(), c.width);
    ASSERT_EQ(screen.height(), c.height);
    // Wrong pixels are counted and checked once, as a 200 x 150 host alone would otherwise give
    // 30000 expectations.
    int wrong = 0;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        const bool onPicture = x < picture.width() && y < picture.height();
        wrong += screen.pixel(x, y) != (onPicture ? picture.pixel(x, y) : 0u);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The sizes lie on both sides of the 16-bit limit of 32767 twips. At 15 twips per pixel 2184
// pixels give 32760 and fit, while 2185 give 32775. At 12 the limit falls between 2730, again
// 32760, and 2731, which gives 32772.
TEST_F(PreviewTest, HostsTooLargeForTheTwipsArithmeticAreAConversionErrorBeforeAnyLoad) {
  struct LimitCase {
    int32_t width;
    int32_t height;
    float twipsPerPixel;
    bool fits;
  };
  for (const LimitCase c : {LimitCase{2184, 2184, 15, true}, LimitCase{2185, 100, 15, false},
                            LimitCase{100, 2185, 15, false}, LimitCase{2730, 2730, 12, true},
                            LimitCase{2731, 100, 12, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ui.log.clear();
    forms = {};
    ui.twipsPerPixelX = ui.twipsPerPixelY = c.twipsPerPixel;
    const platform::Handle host = AddHost(c.width, c.height);
    if (c.fits) {
      preview::ShowPreview(sys, forms, host);
      EXPECT_EQ(PreviewWindow()->Bounds(), (platform::Rect{0, 0, c.width, c.height}));
    } else {
      EXPECT_THROW(preview::ShowPreview(sys, forms, host), platform::ConversionError);
      // The host's rectangle is the one thing asked for; "load" is absent, so the error comes
      // before a window is created.
      EXPECT_EQ(ui.log, std::vector<std::string>{"GetWindowRect " + std::to_string(host)});
      EXPECT_TRUE(forms.DropUnloaded());
    }
  }
}

TEST_F(PreviewTest, AHandleThatNamesNoWindowGivesAnEmptyWindowAndTheProgramEnds) {
  // Zero and a number that no window has are treated alike.
  for (const platform::Handle host : {0, 0x7777}) {
    SCOPED_TRACE(host);
    ui.log.clear();
    forms = {};
    preview::ShowPreview(sys, forms, host);
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(PreviewWindow()->Bounds(), (platform::Rect{0, 0, 0, 0}));
    EXPECT_EQ(ui.log.back(), "Show") << "the steps run all the same";
    EXPECT_EQ(Preview()->Img_Prev().Width(), 0);
    EXPECT_TRUE(Posted(WmClose())) << "the unload handler ran";
    EXPECT_TRUE(forms.DropUnloaded()) << "no window of the program is left";
  }
}

TEST_F(PreviewTest, AHostThatCannotHoldThePreviewEndsTheProgramLikeNoWindow) {
  struct Case {
    const char* what;
    bool desktop;
    bool refused;
  };
  for (const Case c : {Case{"the desktop", true, false}, Case{"a refused reparent", false, true}}) {
    SCOPED_TRACE(c.what);
    forms = {};
    // Posted searches the whole list, so a close left from the round before could pass for this
    // one.
    ui.calls.clear();
    ui.refuseParent = c.refused;
    const platform::Handle host = c.desktop ? ui.GetDesktopWindow() : AddHost(152, 112);
    preview::ShowPreview(sys, forms, host);
    EXPECT_TRUE(Posted(WmClose())) << "the unload handler ran";
    EXPECT_TRUE(forms.DropUnloaded()) << "no window of the program is left";
  }
}

TEST_F(PreviewTest, DestroyingTheHostUnloadsThePreviewOnceAndLeavesNoWindow) {
  const platform::Handle host = AddHost(152, 112);
  preview::ShowPreview(sys, forms, host);
  EXPECT_FALSE(Posted(WmClose()));
  // Built while the preview is still loaded, since WmClose needs its handle and the destruction
  // below unloads it.
  const std::string close = WmClose();
  ui.DestroyWindow(host);
  EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), close), 1);
  EXPECT_TRUE(forms.DropUnloaded());
}

TEST_F(PreviewTest, MainPreviewsIntoTheWindowNamedAfterTheSwitch) {
  const platform::Handle host = AddHost(152, 112);
  // The switch carries the host's handle in decimal digits.
  program.os.command = u"/P:" + platform::FormatDecimal(host);
  Zolen_B::Main(sys, forms);
  ASSERT_NE(Preview(), nullptr);
  EXPECT_EQ(ui.parents[Preview()->hWnd()], host);
  EXPECT_TRUE(PreviewWindow()->Shown());
  EXPECT_EQ(Zolen_B::Density, 0) << "preview mode reads no settings";
}

TEST(PreviewPicture, IsAColourLightFieldOfTheFixedSize) {
  const platform::Surface picture = EmbeddedPicture();
  ASSERT_EQ(picture.width(), 152);
  ASSERT_EQ(picture.height(), 112);
  // Every light reaches every cell, so only the grid's unpainted first row and
  // column are black; the falloff gives many distinct colours.
  const std::set<uint32_t> colours(picture.pixels().begin(), picture.pixels().end());
  EXPECT_GT(colours.size(), 100u);
  // A pixel counts as lit when its brightest channel is above 4; JPEG is lossy, so a black cell
  // need not decode to exactly 0.
  const auto lit = std::count_if(picture.pixels().begin(), picture.pixels().end(), [](uint32_t p) {
    return std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) > 4;
  });
  // Of 17024 pixels more than 15321 must be lit. The unpainted row and column take 152 + 112 - 1 =
  // 263, well within what is left over.
  EXPECT_GT(lit, 152 * 112 * 9 / 10);
}

}  // namespace
