#pragma once

// What standard output is connected to.

// Whether standard output is a terminal (then live lines may be redrawn in place).
bool standard_output_is_terminal();

// The terminal's width in columns, or `fallback` when standard output is no terminal or says
// none.
int standard_output_width(int fallback = 80);
