#include "dos/win32/Keyboard.h"

#include <windows.h>

#include "dos/win32/Break.h"

namespace tolvarn::dos::win32 {

namespace {

// Shift, control, alt and the lock keys make no key of their own for DOS.
bool isModifier(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
  }
}

bool isKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return false;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  return key.bKeyDown && !isModifier(key.wVirtualKeyCode);
}

}  // namespace

Win32Keyboard::Win32Keyboard() : Win32Keyboard(GetStdHandle(STD_INPUT_HANDLE)) {}

Win32Keyboard::Win32Keyboard(void* consoleInput) : input_(consoleInput) {}

void Win32Keyboard::flush() { FlushConsoleInputBuffer(input_); }

void Win32Keyboard::waitKey() {
  const HANDLE waitFor[] = {input_, breakEvent()};
  // Without the break handler there is no break to wait for.
  const DWORD count = waitFor[1] != nullptr ? 2 : 1;
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(count, waitFor, FALSE, INFINITE);
    if (woken != WAIT_OBJECT_0) return;  // a break, or no console to wait on
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got)) return;
    if (got == 1 && isKeyPress(record)) return;
  }
}

bool Win32Keyboard::takeBreak() { return takePendingBreak(); }

}  // namespace tolvarn::dos::win32
