#pragma once

class QWidget;

// For the start-up benchmark: when SONDREL_T0_NS holds the CLOCK_MONOTONIC
// time (ns) at which the benchmark started the process, prints to stderr how
// long it took until the window's first frame was painted. Does nothing
// otherwise.
void report_first_frame_if_asked(QWidget* window);
