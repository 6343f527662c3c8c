// Test support library: shared fixtures live beside this file.
