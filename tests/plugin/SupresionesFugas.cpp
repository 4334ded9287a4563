// The leak check of the sanitizer build ignores only what the toolkit's own libraries
// keep until the end of the process. The sanitizer's runtime looks the hook up by name.

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
