/* No target-specific libgcc macros on the DOS image. */
