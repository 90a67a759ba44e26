/* No signal frames on DOS: the unwinder needs no fallback. */
