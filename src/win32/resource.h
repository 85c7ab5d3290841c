#pragma once

// Win32 only: the ids of zorvane.exe's resources.
//
// Identifiers of the resources in resources/windows/zorvane.rc, shared by the script and
// the code that loads them. The style is a resource of the type "STYLE" named
// "SMOKEYQUARTZKAMRI"; the manifest is resource 1 of RT_MANIFEST.

#define IDI_ZORVANE 1

// The command glyphs in image-list order: Open, Stop, Pause, Play, at 26 pixels for 96
// dots per inch, then drawn anew at 33, 39 and 52 pixels for 120, 144 and 192.
#define IDB_GLYPH_0 100
#define IDB_GLYPH_1 101
#define IDB_GLYPH_2 102
#define IDB_GLYPH_3 103
#define IDB_GLYPH_0_33 110
#define IDB_GLYPH_1_33 111
#define IDB_GLYPH_2_33 112
#define IDB_GLYPH_3_33 113
#define IDB_GLYPH_0_39 120
#define IDB_GLYPH_1_39 121
#define IDB_GLYPH_2_39 122
#define IDB_GLYPH_3_39 123
#define IDB_GLYPH_0_52 130
#define IDB_GLYPH_1_52 131
#define IDB_GLYPH_2_52 132
#define IDB_GLYPH_3_52 133
