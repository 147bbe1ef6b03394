// The Win32 window as the intro's forms use it: client size through border styles, placement,
// the messages it reports, and the pointer over its client area. Runs under Wine on an X
// server, in a Wine desktop of 640x480.
#include "win32_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recording_listener.h"

namespace velquor::win32 {
namespace {

using platform::BorderStyle;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Every test gets a window of its own, reporting to a listener of its own, so no style, placement
// or recorded event carries over from one test to another.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = Win32Window::Create("velquor window test", kWidth, kHeight, &listener_, nullptr);
    // A fatal failure in SetUp keeps the test body from running, so the tests use window_ without
    // checking it for null.
    ASSERT_NE(window_, nullptr);
  }

  SIZE ClientSize() const {
    RECT client;
    GetClientRect(window_->handle(), &client);
    return {client.right - client.left, client.bottom - client.top};
  }

  POINT ClientOrigin() const {
    POINT origin{0, 0};
    ClientToScreen(window_->handle(), &origin);
    return origin;
  }

  LONG_PTR Style() const { return GetWindowLongPtrA(window_->handle(), GWL_STYLE); }
  LONG_PTR ExtendedStyle() const { return GetWindowLongPtrA(window_->handle(), GWL_EXSTYLE); }

  // Members are destroyed in reverse order, so the listener must stay above window_ to outlive the
  // window that reports to it.
  RecordingListener listener_;
  std::unique_ptr<Win32Window> window_;
};

// One window passes through all the cases in turn, so each also tests the change from the style
// before. The second "none" proves that the caption and the dialog frame are taken off again.
TEST_F(WindowTest, ClientAreaKeepsItsSizeInEveryBorderStyle) {
  struct Case {
    BorderStyle border;
    const char* name;
    bool caption;
    bool minimize_box;
    bool dialog_frame;
  };
  const Case cases[] = {
      {BorderStyle::kNone, "none", false, false, false},
      {BorderStyle::kSingle, "single", true, true, false},
      {BorderStyle::kDialog, "dialog", true, false, true},
      {BorderStyle::kNone, "none again", false, false, false},
  };
  for (const Case& c : cases) {
    window_->SetBorderStyle(c.border);
    SIZE size = ClientSize();
    EXPECT_EQ(size.cx, kWidth) << c.name;
    EXPECT_EQ(size.cy, kHeight) << c.name;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a test for
    // non-zero would take a mere border for a caption.
    EXPECT_EQ((Style() & WS_CAPTION) == WS_CAPTION, c.caption) << c.name;
    EXPECT_EQ((Style() & WS_MINIMIZEBOX) != 0, c.minimize_box) << c.name;
    EXPECT_EQ((ExtendedStyle() & WS_EX_DLGMODALFRAME) != 0, c.dialog_frame) << c.name;
  }
}

TEST_F(WindowTest, ShowCentresTheWindowAndGivesItTheKeyboard) {
  window_->Show();
  RECT outer;
  GetWindowRect(window_->handle(), &outer);
  // Centring goes by the outer rectangle, frame included: on a screen 640 wide, an outer width of
  // 326 puts the left edge at 157.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
  EXPECT_TRUE(IsWindowVisible(window_->handle()));
  EXPECT_EQ(GetFocus(), window_->handle());
}

TEST_F(WindowTest, ClientAreaStaysAtTheScreenOriginUntilItLeaves) {
  window_->SetBorderStyle(BorderStyle::kSingle);
  window_->PlaceClientAtScreenOrigin();
  window_->Show();
  EXPECT_EQ(ClientOrigin().x, 0);
  EXPECT_EQ(ClientOrigin().y, 0);

  // The new frame may differ in thickness, so the outer rectangle has to move for the client area
  // to stay at 0, 0.
  window_->SetBorderStyle(BorderStyle::kDialog);
  EXPECT_EQ(ClientOrigin().x, 0);
  EXPECT_EQ(ClientOrigin().y, 0);
  EXPECT_EQ(ClientSize().cx, kWidth);

  // The window is already visible, so leaving the origin must centre it at once, without another
  // Show.
  window_->LeaveScreenOrigin();
  RECT outer;
  GetWindowRect(window_->handle(), &outer);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
}

TEST_F(WindowTest, KeysActivationAndTheCloseCommandReachTheListener) {
  HWND handle = window_->handle();
  // SendMessageA to a window of the same thread calls its procedure directly and returns when it
  // is done, so the events are recorded in this order without a message loop.
  SendMessageA(handle, WM_KEYDOWN, VK_SPACE, 0);
  // Auto-repeat: the previous-state bit is set, and the key is reported again.
  SendMessageA(handle, WM_KEYDOWN, VK_SPACE, 1 << 30);
  // Bit 29 says that Alt is held. Alt+Enter is reported as plain key 13, just as it would be
  // without Alt.
  SendMessageA(handle, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
  SendMessageA(handle, WM_ACTIVATEAPP, FALSE, 0);
  SendMessageA(handle, WM_ACTIVATEAPP, TRUE, 0);
  SendMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_EQ(listener_.events, (std::vector<std::string>{"key 32", "key 32", "key 13", "inactive",
                                                        "active", "close"}));
  // Closing is the listener's decision: the window is still there.
  EXPECT_TRUE(IsWindow(handle));
}

TEST_F(WindowTest, PointerIsHiddenOverTheClientAreaOnlyWhenAsked) {
  HWND handle = window_->handle();
  // WM_SETCURSOR carries the hit-test result in the low word and the mouse message that caused it
  // in the high word.
  const LPARAM over_client = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  window_->SetPointerHidden(true);
  SendMessageA(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), over_client);
  EXPECT_EQ(GetCursor(), nullptr);
  window_->SetPointerHidden(false);
  SendMessageA(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), over_client);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(WindowTest, DestroyingTheWindowTellsTheListenerNothing) {
  window_->Show();
  HWND handle = window_->handle();
  // A copy taken after Show, which may itself report events; only what the destruction adds would
  // make the lists differ.
  const std::vector<std::string> before = listener_.events;
  window_.reset();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(listener_.events, before);
}

}  // namespace
}  // namespace velquor::win32
