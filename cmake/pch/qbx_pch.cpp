// Only a precompiled header is built from this target.
