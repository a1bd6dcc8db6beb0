/*
 * Builds a test copy of the packaged stand-alone script: reads its template from the source tree,
 * replaces both placeholder names with a test's settings file and program, and writes it
 * executable into a temporary directory.
 */
#include "tests/e2e/standalone_script.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace quorvan::e2e {

namespace {

// Replaces every `name`; false when there is none.
bool substitute(std::string& text, const std::string& name, const std::string& value) {
  bool found = false;
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
    text.replace(at, name.size(), value);
    // Searching on from past the inserted value stops a value that contains `name` from being
    // replaced again, which would loop forever.
    at += value.size();
    found = true;
  }
  return found;
}

}  // namespace

std::string installStandaloneScript(const testing::TempDir& dir, const std::string& settings,
                                    const std::string& program) {
  std::ifstream source(std::string(QUORVAN_SOURCE_DIR) + "/dist/quorvan-standalone.in");
  std::string script{std::istreambuf_iterator<char>(source), {}};
  if (!substitute(script, "@QUORVAN_SETTINGS@", settings) ||
      !substitute(script, "@QUORVAN_PROGRAM@", program)) {
    return "";
  }
  dir.write("quorvan-standalone", script);
  std::string path = dir.file("quorvan-standalone");
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace quorvan::e2e
