#pragma once
// <windows.h> for the Win32 backend. The macros that share their names with the
// platform's own constants and procedures are removed, so that platform headers
// can be included before or after this one; the platform's constants carry the
// values Windows documents.
#include <windows.h>
// Not part of the lean <windows.h>; included here so that its macros go too.
#include <mmsystem.h>

#undef CMYK
#undef COLORONCOLOR
#undef CreateDC
#undef DeleteFile
#undef GWL_STYLE
#undef GetPrivateProfileString
#undef HWND_TOPMOST
#undef IDANI_CAPTION
#undef MessageBox
#undef RGB
#undef SND_ASYNC
#undef SND_LOOP
#undef SPI_SETSCREENSAVEACTIVE
#undef SPI_SETSCREENSAVERRUNNING
#undef SRCCOPY
#undef SWP_NOACTIVATE
#undef SWP_NOMOVE
#undef SWP_NOSIZE
#undef SW_RESTORE
#undef SW_SHOWNORMAL
#undef VER_PLATFORM_WIN32_NT
#undef WM_CLOSE
#undef WS_CHILD
#undef WritePrivateProfileString
