// Anchor so the library exists before its first module lands.
