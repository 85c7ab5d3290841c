#pragma once

// Identifiers of the resources in resources/windows/zorvane.rc, shared by the script and
// the code that loads them. The style is a resource of the type "STYLE" named
// "SMOKEYQUARTZKAMRI"; the manifest is resource 1 of RT_MANIFEST.

#define IDI_ZORVANE 1

// The command glyphs in image-list order: Open, Stop, Pause, Play.
#define IDB_GLYPH_0 100
#define IDB_GLYPH_1 101
#define IDB_GLYPH_2 102
#define IDB_GLYPH_3 103
