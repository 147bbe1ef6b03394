// The Win32 host's message loop, clock and error box. Runs under Wine on an X server.
#include "win32_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "reading_late_in_its_millisecond.h"
#include "recording_listener.h"
#include "win32_window.h"
#include "windows_headers.h"

namespace velquor::win32 {
namespace {

bool ProcessEverything(Win32Host& host) {
  bool quit = false;
  while (host.ProcessMessage(&quit) && !quit) {
  }
  return quit;
}

TEST(HostTest, ProcessesOneMessageAtATimeAndSeesTheQuitRequest) {
  Win32Host host;
  RecordingListener listener;
  std::unique_ptr<platform::Window> window = host.CreateWindow("host test", 320, 240, &listener);
  ASSERT_NE(window, nullptr);
  ProcessEverything(host);  // whatever making the window queued

  bool quit = false;
  EXPECT_FALSE(host.ProcessMessage(&quit));
  HWND handle = static_cast<Win32Window&>(*window).handle();
  PostMessageA(handle, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(handle, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(host.ProcessMessage(&quit));
  EXPECT_EQ(listener.events, std::vector<std::string>{"key 27"});
  EXPECT_TRUE(host.ProcessMessage(&quit));
  EXPECT_EQ(listener.events.size(), 2u);
  EXPECT_FALSE(quit);

  // Messages posted before the request are handled first.
  PostMessageA(handle, WM_KEYDOWN, VK_RETURN, 0);
  host.PostQuit();
  EXPECT_TRUE(ProcessEverything(host));
  EXPECT_EQ(listener.events.back(), "key 13");
}

// The bounds are far apart on purpose: they tell a wait that ends from one that does not, and
// say nothing about how precise it is (the idle-cost bench tool measures that).
TEST(HostTest, TimedWaitEndsAtItsTimeOrAtOnceForAMessage) {
  constexpr DWORD kLongWait = 20000;
  constexpr DWORD kShortWait = 40;
  Win32Host host;
  RecordingListener listener;
  std::unique_ptr<platform::Window> window = host.CreateWindow("host test", 320, 240, &listener);
  ASSERT_NE(window, nullptr);
  HWND handle = static_cast<Win32Window&>(*window).handle();
  ProcessEverything(host);

  DWORD start = timeGetTime();
  host.WaitMessage(kShortWait);
  EXPECT_GE(timeGetTime() - start, kShortWait - 10);

  // A key already in the queue, which a look at the queue has seen but left there.
  PostMessageA(handle, WM_KEYDOWN, VK_ESCAPE, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  start = timeGetTime();
  host.WaitMessage(kLongWait);
  EXPECT_LT(timeGetTime() - start, kLongWait / 4);
  ProcessEverything(host);

  // A key that comes while the program sleeps.
  std::thread presser([handle] {
    Sleep(kShortWait);
    PostMessageA(handle, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  start = timeGetTime();
  host.WaitMessage(kLongWait);
  EXPECT_LT(timeGetTime() - start, kLongWait / 4);
  presser.join();
  ProcessEverything(host);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"key 27", "key 27"}));
}

// On the real clock, with nothing in the queue: a timed wait ends as the host's clock turns to
// the millisecond it was due on, never earlier, and not a millisecond later even when it begins
// at the very end of a millisecond, where Wine's own timed wait would end in the next one.
TEST(HostTest, TimedWaitEndsAsTheClockTurnsToTheMillisecondItWasDueOn) {
  Win32Host host;
  ProcessEverything(host);
  for (const uint32_t asked : {1u, 2u, 15u, 40u}) {
    // Less is a wait that ended early; more, one that ended late every time it was tried.
    EXPECT_EQ(test_clock::LeastMillisecondsWaited(host, asked, asked), asked)
        << "a wait for " << asked << " ms";
  }
}

TEST(HostTest, ClockIsTheMultimediaTimersTime) {
  Win32Host host;
  DWORD before = timeGetTime();
  uint32_t now = host.Milliseconds();
  DWORD after = timeGetTime();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

// Finds the error box from another thread, checks whom it belongs to, and closes it as a
// person would.
TEST(HostTest, ErrorBoxBelongsToTheMainWindowAndWaitsForItsButton) {
  Win32Host host;
  RecordingListener listener;
  std::unique_ptr<platform::Window> window = host.CreateWindow("host test", 320, 240, &listener);
  ASSERT_NE(window, nullptr);
  HWND main_window = static_cast<Win32Window&>(*window).handle();
  const char* caption = "Velquor error box test";

  HWND owner = nullptr;
  std::thread closer([&] {
    HWND box = nullptr;
    for (int attempt = 0; attempt < 500 && !box; ++attempt) {
      Sleep(10);
      box = FindWindowA(nullptr, caption);
    }
    if (!box) return;
    owner = GetWindow(box, GW_OWNER);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  host.ShowErrorBox(caption, "Display mode cannot be changed (320x240 16bit)");
  closer.join();
  EXPECT_EQ(owner, main_window);
}

// The taskbar and Alt+Tab show an unowned window's text: the application's own window, which
// carries the title, owns the main window, and the close command on it reaches the main window.
TEST(HostTest, TheApplicationsOwnWindowCarriesTheTitleAndOwnsTheMainWindow) {
  Win32Host host;
  host.SetTitle("Velquor - first");
  host.SetTitle("Velquor - www.velquor.example.org");
  RecordingListener listener;
  std::unique_ptr<platform::Window> window =
      host.CreateWindow("velquor - www.velquor.example.org", 320, 240, &listener);
  ASSERT_NE(window, nullptr);
  HWND main_window = static_cast<Win32Window&>(*window).handle();

  HWND owner = GetWindow(main_window, GW_OWNER);
  ASSERT_NE(owner, nullptr);
  char text[64] = {};
  GetWindowTextA(owner, text, sizeof text);
  EXPECT_STREQ(text, "Velquor - www.velquor.example.org");
  EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(owner, GA_PARENT), GetDesktopWindow());
  // Listed by the taskbar, yet of no size.
  EXPECT_TRUE(IsWindowVisible(owner));
  EXPECT_FALSE(GetWindowLongPtrA(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT area;
  GetWindowRect(owner, &area);
  EXPECT_EQ(area.right - area.left, 0);
  EXPECT_EQ(area.bottom - area.top, 0);

  ProcessEverything(host);
  listener.events.clear();
  SendMessageA(owner, WM_CLOSE, 0, 0);
  ProcessEverything(host);
  EXPECT_EQ(listener.events, std::vector<std::string>{"close"});
  EXPECT_TRUE(IsWindow(owner));
}

}  // namespace
}  // namespace velquor::win32
