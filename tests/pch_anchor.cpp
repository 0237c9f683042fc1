// The one source of a target whose only work is a precompiled header that test suites and
// benchmarks share (orvek_add_pch_anchor); it holds nothing of its own.
