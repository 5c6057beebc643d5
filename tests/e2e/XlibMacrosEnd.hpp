// Follows every source of a test program's unity batch (deliberately without an include
// guard): a macro Xlib defined for one file would otherwise reach the Qt headers of the
// next, and these names are Qt's too (QEvent::None, QDir::Unsorted, QDataStream::Status).
#undef None
#undef Bool
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef FontChange
#undef CursorShape
#undef Unsorted
