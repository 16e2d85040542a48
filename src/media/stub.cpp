namespace pyrrhex { int placeholder_for_build() { return 0; } }
