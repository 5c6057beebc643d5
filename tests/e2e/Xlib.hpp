// The X headers of the end-to-end tests, read through here only, after every Qt header
// of a file: their macros clash with Qt's names. XlibMacrosEnd.hpp undefines those
// macros at the end of each source of a unity batch; a later source that reads this gets
// them back, as the X headers themselves are read only once. Hence no include guard.

#ifdef _X11_XLIB_H_
#ifndef None
#define None 0L
#endif
#ifndef Bool
#define Bool int
#endif
#ifndef Status
#define Status int
#endif
#ifndef KeyPress
#define KeyPress 2
#endif
#ifndef KeyRelease
#define KeyRelease 3
#endif
#ifndef FocusIn
#define FocusIn 9
#endif
#ifndef FocusOut
#define FocusOut 10
#endif
#ifndef Expose
#define Expose 12
#endif
#ifndef FontChange
#define FontChange 255
#endif
#ifndef CursorShape
#define CursorShape 0
#endif
#ifndef Unsorted
#define Unsorted 0
#endif
#endif

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
