#pragma once

// What standard output is connected to.

// Whether live lines may be redrawn in place on standard output (a carriage return, then the
// line and ESC[K): it is a terminal that obeys those sequences. On Windows a console obeys them
// once its virtual-terminal processing is on: this turns it on (until the program ends), and a
// console that refuses it counts as no terminal, so the program prints a line for each change
// as it does into a file or a pipe.
bool standard_output_takes_live_lines();

// The terminal's width in columns, or `fallback` when standard output is no terminal or says
// none.
int standard_output_width(int fallback = 80);
