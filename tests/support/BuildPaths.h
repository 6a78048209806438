// Where the checkout, the build tree and the staged install tree lie, for the test, host and
// benchmark programs.
//
// The programs' own objects hold only paths relative to those roots; the roots themselves are
// compiled into one small generated source of the build tree. So an object is the same
// wherever the checkout lies, and a build of a clone at another path takes it from the
// compiler cache. Every build-path macro (ATELON_SOURCE_DIR, ATELON_STAGE_DIR, ATELON_TEST_DIR,
// ATELON_DEMO_SITE, CADDON_HOST, ...) expands to one of these calls: a `const char*` that
// stays valid until the process ends. Join it to a tail with atelonPath, not by writing a
// string literal beside it.
#pragma once

// The checkout's folder joined to RELATIVE ("" for the folder itself).
const char* atelonSourcePath(const char* relative);
// The build tree's folder joined to RELATIVE.
const char* atelonBinaryPath(const char* relative);
// BASE followed by TAIL, as one string (TAIL usually starts with "/").
const char* atelonPath(const char* base, const char* tail);
