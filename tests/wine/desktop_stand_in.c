/* What a Windows desktop does around a full-screen program, for the tests that switch away from
   the intro and back under Wine, whose desktop has no taskbar, no Alt+Tab and no screen saver:
     desktop.exe away              another program's window comes up and takes the foreground; it
                                   stays until it is closed
     desktop.exe saver             a screen saver: a black window over the whole screen, on top of
                                   every other, takes the foreground and goes when the pointer
                                   moves
     desktop.exe mode W H BITS     another program changes the display mode, as a game or a
                                   projector's settings do
     desktop.exe click TITLE       a click on the taskbar button of the window titled TITLE: a
                                   minimised window is restored and brought to the foreground, the
                                   foreground one is minimised, any other brought to the foreground
     desktop.exe alt-tab TITLE     Alt+Tab onto it, through the system's own switch to a window
     desktop.exe state TITLE       one line: the button window's state, that of the window it owns
                                   (the program's main window) and the foreground window's title
   The button belongs to the unowned top-level window with exactly that title (case counts: the
   intro's main window has the same caption in other case); the exit status is 2 when there is
   no such window, 3 when the display mode is refused. Like the real taskbar, the commands are
   posted and this program does not wait for the target to handle them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct Search {
  const char* title;
  HWND owner;
  HWND found;
};

static BOOL CALLBACK MatchButton(HWND window, LPARAM context) {
  struct Search* search = (struct Search*)context;
  char text[256];
  if (GetWindow(window, GW_OWNER) != NULL) return TRUE;
  if (GetWindowTextA(window, text, sizeof text) <= 0 || strcmp(text, search->title) != 0) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

static BOOL CALLBACK MatchOwned(HWND window, LPARAM context) {
  struct Search* search = (struct Search*)context;
  if (GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  return FALSE;
}

static HWND ButtonWindow(const char* title) {
  struct Search search = {title, NULL, NULL};
  EnumWindows(MatchButton, (LPARAM)&search);
  return search.found;
}

static HWND OwnedWindow(HWND owner) {
  struct Search search = {NULL, owner, NULL};
  EnumWindows(MatchOwned, (LPARAM)&search);
  return search.found;
}

/* True when the foreground window is the button's window or one it owns. */
static BOOL IsForeground(HWND button) {
  HWND window = GetForegroundWindow();
  while (window != NULL && window != button) window = GetWindow(window, GW_OWNER);
  return window == button;
}

static const char* StateOf(HWND window) {
  if (window == NULL) return "none";
  if (!IsWindowVisible(window)) return "hidden";
  return IsIconic(window) ? "minimised" : "normal";
}

static void PrintState(HWND button) {
  char foreground[256] = "";
  HWND window = GetForegroundWindow();
  if (window != NULL) GetWindowTextA(window, foreground, sizeof foreground);
  printf("button=%s owned=%s foreground=\"%s\"\n", StateOf(button), StateOf(OwnedWindow(button)),
         foreground);
}

/* The screen saver goes when the pointer moves from where its first report put it: the
   system reports the pointer once as a window comes up under it, without a move. */
static LPARAM saver_start = -1;

static LRESULT CALLBACK SaverProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE) {
    if (saver_start == -1) {
      saver_start = lparam;
    } else if (lparam != saver_start) {
      DestroyWindow(window);
    }
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wparam, lparam);
}

static LRESULT CALLBACK OtherProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wparam, lparam);
}

/* Shows another program's window in the foreground and keeps it until it is destroyed. */
static int RunOtherWindow(const char* title, WNDPROC procedure, DWORD style, DWORD extended,
                          int colour, RECT place) {
  WNDCLASSA window_class = {0};
  MSG message;
  HWND window;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(NULL);
  window_class.hbrBackground = (HBRUSH)(INT_PTR)(colour + 1);
  window_class.lpszClassName = title;
  RegisterClassA(&window_class);
  window = CreateWindowExA(extended, title, title, style | WS_VISIBLE, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, NULL, NULL,
                           window_class.hInstance, NULL);
  if (window == NULL) return 1;
  SetForegroundWindow(window);
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

/* Sets the display mode as another program would, for the whole desktop. */
static int ChangeMode(int width, int height, int bits) {
  DEVMODEA mode = {0};
  LONG result;
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bits;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  result = ChangeDisplaySettingsA(&mode, 0);
  if (result == DISP_CHANGE_SUCCESSFUL) return 0;
  printf("the display mode %dx%dx%d was refused (%ld)\n", width, height, bits, result);
  return 3;
}

static int Usage(void) {
  fprintf(stderr, "usage: desktop.exe away | saver | mode W H BITS | click|alt-tab|state TITLE\n");
  return 1;
}

int main(int argc, char** argv) {
  HWND button;
  if (argc == 2 && strcmp(argv[1], "away") == 0) {
    RECT place = {100, 100, 300, 250};
    return RunOtherWindow("Another program", OtherProcedure, WS_OVERLAPPEDWINDOW, 0, COLOR_WINDOW,
                          place);
  }
  if (argc == 2 && strcmp(argv[1], "saver") == 0) {
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return RunOtherWindow("Screen saver", SaverProcedure, WS_POPUP, WS_EX_TOPMOST, COLOR_BTNTEXT,
                          screen);
  }
  if (argc == 5 && strcmp(argv[1], "mode") == 0) {
    return ChangeMode(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
  }
  if (argc != 3) return Usage();
  button = ButtonWindow(argv[2]);
  if (button == NULL) {
    printf("no window \"%s\" carries a taskbar button\n", argv[2]);
    return 2;
  }
  if (strcmp(argv[1], "click") == 0) {
    if (!IsIconic(button) && IsForeground(button)) {
      PostMessageA(button, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else {
      if (IsIconic(button)) PostMessageA(button, WM_SYSCOMMAND, SC_RESTORE, 0);
      SetForegroundWindow(button);
    }
  } else if (strcmp(argv[1], "alt-tab") == 0) {
    SwitchToThisWindow(button, TRUE);
  } else if (strcmp(argv[1], "state") == 0) {
    PrintState(button);
  } else {
    return Usage();
  }
  return 0;
}
