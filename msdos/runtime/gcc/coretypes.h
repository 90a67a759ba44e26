/* Nothing of the compiler's own types is needed by the unwinder. */
